<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>BUploads</name>
    <message>
        <source>Days %1.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>%1 أيام</translation>
    </message>
    <message>
        <source>Uploads Not Sent.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>تعذّر الوصول إلى خدمة الدورات؛ تبقى السجلات في قائمة الانتظار.</translation>
    </message>
    <message>
        <source>Uploads Sent.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>أُرسلت السجلات.</translation>
    </message>
    <message>
        <source>Uploads Waiting %1 %2.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>%1 سجلات بانتظار الإرسال، أقدمها منذ %2.</translation>
    </message>
    <message>
        <source>Uploads Waiting Earlier %1 %2.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>%1 سجلات بانتظار الإرسال، أقدمها من قبل هذا التشغيل، منذ %2 على الأقل.</translation>
    </message>
</context>
<context>
    <name>BookmarkNoteDialog</name>
    <message>
        <source>Bookmark Note</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>ملاحظة (اختيارية)</translation>
    </message>
</context>
<context>
    <name>CourseImport</name>
    <message>
        <source>Course Folder</source>
        <translation>اختر مجلد ملفات الدورة</translation>
    </message>
    <message>
        <source>Courses Added %1.</source>
        <translation>أُضيفت %1 دورة إلى مكتبتك.</translation>
    </message>
    <message>
        <source>Package Unreadable.</source>
        <translation>تعذّرت قراءة حزمة الدورة.</translation>
    </message>
    <message>
        <source>Package Damaged.</source>
        <translation>هذا الملف ليس حزمة دورة، أو أنه تالف.</translation>
    </message>
    <message>
        <source>Package Incomplete.</source>
        <translation>حزمة الدورة غير مكتملة.</translation>
    </message>
    <message>
        <source>Package Folder.</source>
        <translation>تعذّر إنشاء مجلد ملفات الدورة.</translation>
    </message>
    <message>
        <source>Package Exists.</source>
        <translation>دورات هذه الحزمة موجودة في مكتبتك بالفعل.</translation>
    </message>
    <message>
        <source>Package Database.</source>
        <translation>تعذّر حفظ الدورات في المكتبة.</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>App Aduio %1.</source>
        <translation>حدث الخطأ %1 أثناء تشغيل الصوت.</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>تنزيل الإصدار الجديد</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>لم تجتز الاختبار المطلوب مسبقاً لهذا القسم.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>حدث الخطأ %1 أثناء تشغيل الملف.</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>يتوفر إصدار جديد من البرنامج.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>لم يعد هذا الإصدار من البرنامج مدعوماً، يرجى تنزيل الإصدار الجديد وتثبيته.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>لم يكتمل رفع هذا الملف بعد.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>لم يرفع الناشر هذا الملف إلى الخادم، أو حذفه منه.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>يتطلب تشغيل هذا الملف إصداراً أحدث من البرنامج.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>مساعدة حول الخطأ</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>حدث الخطأ %1 أثناء فتح الملف.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>حدث الخطأ %1 أثناء قراءة الملف.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>حرّر مساحة لا تقل عن %2 ميغابايت على القرص %1.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>حدث الخطأ %1 أثناء الكتابة في الملف.</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>الذهاب إلى الاختبار</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>إعادة التنزيل</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>حدث خطأ غير معروف %1-%2.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>End Exam</source>
        <translation>إنهاء الاختبار</translation>
    </message>
    <message>
        <source>Start Exam</source>
        <translation>بدء الاختبار</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Loading.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>جارٍ التحميل</translation>
    </message>
    <message>
        <source>Network Help</source>
        <translation>مساعدة الشبكة</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close APP</source>
        <translation>إغلاق البرنامج</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>تعذّر فتح قاعدة بيانات البرنامج. ربما يكون الملف مستخدماً من قِبل برنامج آخر، أو لا توجد صلاحية للكتابة في مجلد البرنامج.</translation>
    </message>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>حدث الخطأ %1 أثناء التنزيل من %2</translation>
    </message>
</context>
<context>
    <name>SCourse</name>
    <message>
        <source>Unwatched Only</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>عرض الدروس التي لم تُشاهد بعد فقط</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Add Course</source>
        <translation>إضافة دورة</translation>
    </message>
    <message>
        <source>Courses Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;لا توجد دورات في مكتبتك بعد.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;لإضافة دورة استخدم زر «إضافة دورة» (+) في الأعلى، أو افتح حزمة الدورة (ملف ‎.qlcourse) باستخدام Quillmoret.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Courses List</source>
        <translation>قائمة الدورات</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>التنزيلات المجدولة</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>قائمة التنزيل</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;لم تتم إضافة أي ملف إلى قائمة التنزيل.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;لإضافة ملف إلى قائمة التنزيل، انقر عليه بزر الفأرة الأيمن واختر «إضافة إلى قائمة التنزيل».&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>مساعدة التنزيل</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;التنزيل المجدول معطّل.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;لتفعيل التنزيل المجدول، حدّد وقت بدء التنزيل ووقت انتهائه في إعدادات البرنامج.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>إيقاف مؤقت/تنزيل</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>إعادة تعيين الأخطاء</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Amplify Audio</source>
        <translation>تضخيم الصوت</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>إعدادات الصوت</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>الذاكرة المؤقتة</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>متابعة التشغيل من حيث توقف عند فتح الفيديو</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>جهاز الإخراج</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>يجب أن يبقى البرنامج مفتوحاً خلال هذه الفترة.</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>تنزيل الملف منخفض التعقيد</translation>
    </message>
    <message>
        <source>From</source>
        <translation>من</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>الإعدادات العامة</translation>
    </message>
    <message>
        <source>High</source>
        <translation>عالية</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>تُطبَّق اللغة الجديدة بعد إعادة تشغيل البرنامج. هل تريد إعادة تشغيله الآن؟</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>لاحقاً</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>منخفضة</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>متوسطة</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>صوت أحادي</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>إعدادات الشبكة</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>التنزيل الليلي</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>الإيقاف المؤقت والاستئناف عند تغيّر تركيز النافذة</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>الجودة</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>عرض الفيديو باستخدام معالج الرسوميات</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>إعادة تعيين قاعدة بيانات البرنامج</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>تؤدي إعادة تعيين البرنامج إلى حذف جميع الدورات المسجلة، لكنها لا تحذف الملفات. هل أنت متأكد من إعادة تعيين البرنامج؟</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>إعادة التشغيل</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>معدل العينات</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>نوع العينة</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>مساعدة الإعدادات</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>إلى</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>إعدادات الفيديو</translation>
    </message>
</context>
<context>
    <name>WBookmarkRow</name>
    <message>
        <source>Delete Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>حذف العلامة</translation>
    </message>
    <message>
        <source>Rename Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>تغيير اسم العلامة</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Row Audio.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، صوت</translation>
    </message>
    <message>
        <source>Row Downloading.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، قيد التنزيل</translation>
    </message>
    <message>
        <source>Row Exam.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، اختبار</translation>
    </message>
    <message>
        <source>Row Listed.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، في قائمة التنزيل</translation>
    </message>
    <message>
        <source>Row Locked.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، مقفل</translation>
    </message>
    <message>
        <source>Row Watched.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، تمت مشاهدته</translation>
    </message>
    <message>
        <source>Row Watched Part %1.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، شوهد %1٪</translation>
    </message>
    <message>
        <source>Row Open.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، مفتوح</translation>
    </message>
    <message>
        <source>Row Passed.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، ناجح</translation>
    </message>
    <message>
        <source>Row Text.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، نص</translation>
    </message>
    <message>
        <source>Row Time %1.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، المدة %1</translation>
    </message>
    <message>
        <source>Row Video.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، فيديو</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>تغيير مكان التخزين</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>اختر المكان الجديد</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>حذف الدورة لا يحذف ملفاتها. هل أنت متأكد من أنك تريد حذف %1؟</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>هل أنت متأكد من أنك تريد حذف ملفات %1؟</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>حذف الدورة</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>حذف الملفات</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>صفحة التنزيل</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>عرض مكان التخزين</translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation>صفحة دعم الحزمة</translation>
    </message>
    <message>
        <source>Watched %1%.</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>تمت مشاهدة %1%</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>حذف من قائمة التنزيل</translation>
    </message>
    <message>
        <source>Download Course Missing.</source>
        <translation>لم تعد دورة هذا الملف موجودة في مكتبتك.</translation>
    </message>
    <message>
        <source>Download No Data.</source>
        <translation>لم يرسل الخادم أي بيانات لهذا الملف. حاول مرة أخرى لاحقًا.</translation>
    </message>
    <message>
        <source>Download Size Invalid.</source>
        <translation>الحجم المسجل لهذا الملف غير صالح.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>حدث الخطأ %1 أثناء فتح الملف.</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>لم تكن هناك مساحة كافية على القرص لحفظ الملف.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>حدث الخطأ %1 أثناء الكتابة في الملف.</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Open Sidebar</source>
        <translation>فتح الشريط الجانبي</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>تشغيل/إيقاف مؤقت</translation>
    </message>
    <message>
        <source>Position %1.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>الموضع %1</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>إضافة علامة (B)</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>كتم/إلغاء كتم الصوت</translation>
    </message>
    <message>
        <source>Volume</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>مستوى الصوت</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>دائماً في المقدمة</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>ملء الشاشة</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>تكبير</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>تصغير</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>استعادة الحجم</translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>إظهار/إخفاء الشريط الجانبي</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>إضافة إلى قائمة التنزيل</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>هل أنت متأكد من أنك تريد حذف ملفات %1؟</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>حذف الملف</translation>
    </message>
    <message>
        <source>Rename Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>تغيير اسم العلامة</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>العودة إلى الدورات</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Playback Rate</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>سرعة التشغيل</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Close Search</source>
        <translation>إغلاق البحث</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Segment Closed.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، مغلق</translation>
    </message>
    <message>
        <source>Segment Open.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، مفتوح</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Close APP</source>
        <translation>إغلاق البرنامج</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>حدث الخطأ %1 أثناء الوصول إلى قاعدة البيانات. إذا استمرت المشكلة فأعد تعيين البرنامج؛ لن تُحذف ملفات الدورات الموجودة على القرص.</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>لم ينتهِ الاختبار بعد.</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>تؤدي زيادة سرعة التشغيل إلى زيادة حمل المعالجة بالنسبة نفسها، وقد تسبب تقطّعاً في التشغيل على الأجهزة ذات المعالج الضعيف.</translation>
    </message>
    <message>
        <source>Reset APP</source>
        <translation>إعادة تعيين البرنامج</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>فهمت</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>إضافة علامة</translation>
    </message>
</context>
</TS>
