# Identifiers of the demo: fixed, so every run and every machine makes the
# same courses and the library recognises a course it already holds.
# All are 24 lower-case hexadecimal digits (12 bytes), except the group's
# path segment (32 digits).

demo_lid=de0000000000000000000001
demo_path=de0de0de0de0de0de0de0de0de0de0d1
demo_domain=.cdn.quill.test/

# Course "Quillmoret Demo" and its entries.
demo_cid=de00000000000000000000c1
id_welcome=de0000000000000000000101
id_trailer=de0000000000000000000102
id_chapters=de0000000000000000000103
id_listening=de0000000000000000000104
id_controls=de0000000000000000000105
id_checkin=de00000000000000000001e1
id_fullhd=de0000000000000000000106
id_fractal=de0000000000000000000107
id_bars=de0000000000000000000108
id_tones=de0000000000000000000109
id_draft=de000000000000000000010a
id_withdrawn=de000000000000000000010b
id_online=de00000000000000000001e2
id_timed=de00000000000000000001e3
id_retake=de00000000000000000001e4
# Questions: 01a* check-in, 01b* online check, 01c* timed quiz, 01d* second chance.
q_checkin_1=de00000000000000000001a1
q_checkin_2=de00000000000000000001a2
q_online_1=de00000000000000000001b1
q_online_2=de00000000000000000001b2
q_timed_1=de00000000000000000001c1
q_timed_2=de00000000000000000001c2
q_timed_3=de00000000000000000001c3
q_retake_1=de00000000000000000001d1

# Course "Listening Practice", a second, small course of the same group.
practice_cid=de00000000000000000000c2
id_practice_text=de0000000000000000000201
id_practice_tone=de0000000000000000000202
