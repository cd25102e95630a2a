# The JSON documents of the demo: group, courses, user, exam waits and the
# course package. Sizes and durations come from the media files (layout.sh).

group_info() {
  cat <<JSON
{"path": "$demo_path", "dom": "$demo_domain"}
JSON
}

# Drafts (entries with "stat" 0) stay hidden: bit 0 of "confs" is clear.
group_user() {
  cat <<JSON
{"confs": 0, "exams": []}
JSON
}

demo_info() {
  cat <<JSON
{"name": "Quillmoret Demo",
 "desc": "<p>A short tour of the player: videos with chapters, an audio lesson, texts with pictures and four kinds of exam. Some lessons are already on your disk, some are half there and the rest stream from the content servers while you watch.</p>",
 "img": "demo-course.png"}
JSON
}

practice_info() {
  cat <<JSON
{"name": "Listening Practice",
 "desc": "<p>A second, very small course of the same account: one text and one tone to tune your speakers.</p>",
 "img": "practice-course.png"}
JSON
}

# media_keys ID: the "time", "size" and "cdn" members of a media entry; the
# masks are passed as $2 and $3.
media_keys() {
  echo "\"time\": ${time_ms[$1]}, \"size\": [${size_full[$1]}, ${size_low[$1]}], \"cdn\": [$2, $3]"
}

demo_data() {
  cat <<JSON
[
 {"type": "txt", "_id": "$id_welcome", "name": "Start here", "stat": 1, "time": 2,
  "desc": "What this course shows.",
  "text": "<h2>Welcome to Quillmoret</h2><p><img src='/img/welcome.png' width='480'></p><p>This course shows what the player does with a course. Everything in it is short, so you can try it all in a few minutes:</p><ul><li><b>Trailer</b> is already on your disk and plays without the network.</li><li><b>Three chapters</b> is partly on disk; the rest streams while you watch. Its chapters mark the position bar.</li><li><b>Check-in</b> is a prerequisite: pass it to open the second and third segments.</li><li>The exams at the end show a time limit, an on-line check and a wait before a retake.</li></ul>",
  "imgs": ["welcome.png"]},
 {"type": "vid", "_id": "$id_trailer", "name": "Trailer", "stat": 1,
  "desc": "Complete on your disk: no network needed.",
  $(media_keys "$id_trailer" 3 0)},

 {"type": "seg", "name": "1. Getting around", "stat": 1,
  "desc": "Playing video and audio, chapters, texts, and a first exam."},
 {"type": "vid", "_id": "$id_chapters", "name": "Three chapters", "stat": 1,
  "desc": "The first part is on your disk, the rest streams from content servers 0 and 2. A low-complexity variant is on server 2.",
  $(media_keys "$id_chapters" 5 4),
  "items": [{"name": "Test pattern", "time": 0}, {"name": "Colour bars", "time": 16}, {"name": "Fractal", "time": 32}]},
 {"type": "aud", "_id": "$id_listening", "name": "Listening", "stat": 1,
  "desc": "An audio lesson with its own picture, complete on your disk.",
  $(media_keys "$id_listening" 1 0), "img": "listening.png"},
 {"type": "dls", "_id": "$id_controls", "name": "Keyboard and mouse", "stat": 1, "time": 1,
  "desc": "A text of the second kind.",
  "text": "<h3>Controls</h3><p><img src='/img/controls.png' width='480'></p><p>Space or a click on the picture pauses and resumes. The media key of your keyboard does the same while another program has the focus. Drag the position bar to seek; hover over it to see the chapter names.</p>",
  "imgs": ["controls.png"]},
 {"type": "exm", "_id": "$id_checkin", "name": "Check-in", "stat": 1,
  "desc": "A prerequisite: everything after it stays closed until you pass.",
  "exam": {"mark": 50, "time": 0, "wait": 0, "preq": 1, "online": 0},
  "items": [
   {"_id": "$q_checkin_1", "desc": "Which picture is this?", "img": "q-pattern.png",
    "opts": ["A moving test pattern", "Colour bars", "A fractal"]},
   {"_id": "$q_checkin_2", "desc": "Where does a lesson that is not on your disk come from?",
    "opts": ["The content servers", "The course picture", "Nowhere: it cannot play"]}]},

 {"type": "seg", "name": "2. Picture and sound", "stat": 1,
  "desc": "A 1080p video, low-complexity variants, servers that hold different files."},
 {"type": "vid", "_id": "$id_fullhd", "name": "Full HD", "stat": 1,
  "desc": "1920 × 1080. Only content server 3 holds it; its low-complexity variant only server 5.",
  $(media_keys "$id_fullhd" 8 32)},
 {"type": "vid", "_id": "$id_fractal", "name": "Fractal zoom", "stat": 1,
  "desc": "The low-complexity variant is already on your disk; the full file is on servers 0, 1 and 2.",
  $(media_keys "$id_fractal" 7 3)},
 {"type": "vid", "_id": "$id_bars", "name": "Colour bars", "stat": 1,
  "desc": "Servers 1 and 4 hold it; server 4 still has an older version of the file.",
  $(media_keys "$id_bars" 18 0)},
 {"type": "aud", "_id": "$id_tones", "name": "Tones", "stat": 1,
  "desc": "Two tones, the first part already on your disk.",
  $(media_keys "$id_tones" 6 0)},
 {"type": "txt", "_id": "$id_draft", "name": "Draft notes", "stat": 0, "time": 1,
  "desc": "Not published yet.",
  "text": "<p>Only accounts that may see drafts see this text.</p>", "imgs": []},
 {"type": "vid", "_id": "$id_withdrawn", "name": "Withdrawn lesson", "stat": 1, "time": 60000,
  "desc": "No content server holds it any more, so it is not listed.",
  "size": [0, 0], "cdn": []},

 {"type": "seg", "name": "3. Exams", "stat": 1,
  "desc": "A time limit, an on-line check and a wait before a retake."},
 {"type": "exm", "_id": "$id_online", "name": "On-line check", "stat": 1,
  "desc": "The course service must allow each start.",
  "exam": {"mark": 50, "time": 0, "wait": 0, "preq": 0, "online": 1},
  "items": [
   {"_id": "$q_online_1", "desc": "Which picture is this?", "img": "q-bars.png",
    "opts": ["Colour bars", "A test pattern", "A fractal", "A photograph"]},
   {"_id": "$q_online_2", "desc": "What happens to a lesson that no content server holds?",
    "opts": ["It is not listed", "It plays without sound", "It plays from the course picture"]}]},
 {"type": "exm", "_id": "$id_timed", "name": "Timed quiz", "stat": 1,
  "desc": "Two minutes for three questions.",
  "exam": {"mark": 60, "time": 2, "wait": 0, "preq": 0, "online": 0},
  "items": [
   {"_id": "$q_timed_1", "desc": "Which picture is this?", "img": "q-fractal.png",
    "opts": ["A fractal", "Colour bars", "A test pattern"]},
   {"_id": "$q_timed_2", "desc": "How many chapters has the video <i>Three chapters</i>?",
    "opts": ["Three", "Two", "Four", "None"]},
   {"_id": "$q_timed_3", "desc": "Which server alone holds the Full HD video?",
    "opts": ["Server 3", "Server 0", "Server 5"]}]},
 {"type": "exm", "_id": "$id_retake", "name": "Second chance", "stat": 1,
  "desc": "Every answer must be right; after a miss you wait one minute.",
  "exam": {"mark": 100, "time": 0, "wait": 1, "preq": 0, "online": 0},
  "items": [
   {"_id": "$q_retake_1", "desc": "What does a lesson marked as partly on disk do when you play it?",
    "img": "q-pattern.png",
    "opts": ["It plays and fetches the rest", "It waits for a download", "It refuses to play"]}]}
]
JSON
}

# The tone's mask is 0, which the player reads as server 0 alone.
practice_data() {
  cat <<JSON
[
 {"type": "seg", "name": "Practice", "stat": 1, "desc": "Tune your speakers."},
 {"type": "txt", "_id": "$id_practice_text", "name": "How to practise", "stat": 1, "time": 1,
  "desc": "Read this first.",
  "text": "<p>Play the tone and turn the volume up until you hear it clearly. It is not on your disk yet: it streams from content server 0.</p>",
  "imgs": []},
 {"type": "aud", "_id": "$id_practice_tone", "name": "Tuning tone", "stat": 1,
  "desc": "440 Hz.",
  $(media_keys "$id_practice_tone" 0 0)}
]
JSON
}

# The package the course service would issue for the group and both courses.
course_package() {
  cat <<JSON
{"kind": "quillmoret-course-package", "version": 1,
 "group": {"lid": "$demo_lid", "user": $(group_user), "info": $(group_info)},
 "courses": [
  {"cid": "$demo_cid", "info": $(demo_info)},
  {"cid": "$practice_cid", "info": $(practice_info)}]}
JSON
}
