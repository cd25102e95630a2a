<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ckb">
<context>
    <name>BUploads</name>
    <message>
        <source>Days %1.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>%1 ڕۆژ</translation>
    </message>
    <message>
        <source>Uploads Not Sent.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>نەگەیشترا بە خزمەتگوزاریی خولەکان؛ تۆمارەکان لە ڕیزدا دەمێننەوە.</translation>
    </message>
    <message>
        <source>Uploads Sent.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>تۆمارەکان نێردران.</translation>
    </message>
    <message>
        <source>Uploads Waiting %1 %2.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>%1 تۆمار چاوەڕێی ناردنن، کۆنترینیان بۆ ماوەی %2.</translation>
    </message>
    <message>
        <source>Uploads Waiting Earlier %1 %2.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>%1 تۆمار چاوەڕێی ناردنن، کۆنترینیان لە پێش ئەم کردنەوەیەوە، لانیکەم %2.</translation>
    </message>
</context>
<context>
    <name>BookmarkNoteDialog</name>
    <message>
        <source>Bookmark Note</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>تێبینی (ئارەزوومەندانە)</translation>
    </message>
</context>
<context>
    <name>CourseImport</name>
    <message>
        <source>Course Folder</source>
        <translation>بوخچەی فایلەکانی خول هەڵبژێرە</translation>
    </message>
    <message>
        <source>Courses Added %1.</source>
        <translation>%1 خول زیادکرا بۆ کتێبخانەکەت.</translation>
    </message>
    <message>
        <source>Package Unreadable.</source>
        <translation>پاکێجی خولەکە نەخوێندرایەوە.</translation>
    </message>
    <message>
        <source>Package Damaged.</source>
        <translation>ئەم فایلە پاکێجی خول نییە، یان تێکچووە.</translation>
    </message>
    <message>
        <source>Package Incomplete.</source>
        <translation>پاکێجی خولەکە ناتەواوە.</translation>
    </message>
    <message>
        <source>Package Folder.</source>
        <translation>بوخچەی فایلەکانی خول دروست نەکرا.</translation>
    </message>
    <message>
        <source>Package Exists.</source>
        <translation>خولەکانی ئەم پاکێجە پێشتر لە کتێبخانەکەتدان.</translation>
    </message>
    <message>
        <source>Package Database.</source>
        <translation>خولەکان لە کتێبخانەدا پاشەکەوت نەکران.</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>App Aduio %1.</source>
        <translation>هەڵەی %1 لە لێدانی دەنگدا.</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>داگرتنی وەشانی نوێ</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>تاقیکردنەوەی پێشمەرجی ئەم بەشەت تێنەپەڕاندووە.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>لە کاتی لێدانی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>وەشانێکی نوێی بەرنامەکە بەردەستە.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>ئەم وەشانەی بەرنامەکە چیتر پشتگیری ناکرێت، تکایە وەشانە نوێیەکە دابگرە و دایبمەزرێنە.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>ئەم فایلە هێشتا بە تەواوی بار نەکراوە.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>ئەم فایلە لەلایەن بڵاوکەرەوە بۆ سێرڤەر بار نەکراوە، یان لێی سڕاوەتەوە.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>لێدانی ئەم فایلە پێویستی بە وەشانێکی نوێتری بەرنامەکە هەیە.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>یارمەتیی هەڵە</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>لە کاتی کردنەوەی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>لە کاتی خوێندنەوەی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>لانیکەم %2 مێگابایت بۆشایی لە دیسکی %1 چۆڵ بکە.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>لە کاتی نووسینی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>چوون بۆ تاقیکردنەوە</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>دووبارە داگرتنەوە</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>هەوڵدانەوە</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>هەڵەیەکی نەناسراو ڕوویدا %1-%2.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>End Exam</source>
        <translation>کۆتاییهێنان بە تاقیکردنەوە</translation>
    </message>
    <message>
        <source>Start Exam</source>
        <translation>دەستپێکردنی تاقیکردنەوە</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Loading.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>بارکردن</translation>
    </message>
    <message>
        <source>Network Help</source>
        <translation>یارمەتیی تۆڕ</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close APP</source>
        <translation>داخستنی بەرنامەکە</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>بنکەی زانیاریی بەرنامەکە نەکرایەوە. لەوانەیە فایلەکەی لەلایەن بەرنامەیەکی ترەوە بەکاربهێنرێت، یان مۆڵەتی نووسین لە بوخچەی بەرنامەکەدا نەبێت.</translation>
    </message>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>هەڵەی %1 لە کاتی داگرتن لە %2</translation>
    </message>
    <message>
        <source>direction</source>
        <translation>rtl</translation>
    </message>
</context>
<context>
    <name>SCourse</name>
    <message>
        <source>Unwatched Only</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>تەنها ئەو وانانەی هێشتا نەبینراون</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Add Course</source>
        <translation>زیادکردنی خول</translation>
    </message>
    <message>
        <source>Courses Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;هێشتا هیچ خولێک لە کتێبخانەکەتدا نییە.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;بۆ زیادکردنی خولێک دوگمەی «زیادکردنی خول» (+) لە سەرەوە بەکاربهێنە، یان پاکێجی خولەکە (فایلی ‎.qlcourse) بە Quillmoret بکەرەوە.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Courses List</source>
        <translation>لیستی خولەکان</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>داگرتنە خشتەبەندکراوەکان</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>ڕێکخستنەکان</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>لیستی داگرتن</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;هیچ فایلێک بۆ لیستی داگرتن زیاد نەکراوە.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;بۆ زیادکردنی فایلێک بۆ لیستی داگرتن، کلیکی ڕاستی لەسەر بکە و «زیادکردن بۆ لیستی داگرتن» هەڵبژێرە.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>یارمەتیی داگرتن</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;داگرتنی خشتەبەندکراو ناچالاکە.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;بۆ چالاککردنی داگرتنی خشتەبەندکراو، کاتی دەستپێک و کۆتاییی داگرتن لە ڕێکخستنەکانی بەرنامەکەدا دیاری بکە.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>ڕاگرتن/داگرتن</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>سفرکردنەوەی هەڵەکان</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Amplify Audio</source>
        <translation>بەهێزکردنی دەنگ</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>ڕێکخستنەکانی دەنگ</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>بافەر</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>بەردەوامبوونی لێدان لە کاتی کردنەوەی ڤیدیۆ</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>دەرچەی دەنگ</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>پێویستە بەرنامەکە لەم ماوەیەدا کراوە بێت.</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>داگرتنی فایلی کەم ئاڵۆز</translation>
    </message>
    <message>
        <source>From</source>
        <translation>لە</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>ڕێکخستنە گشتییەکان</translation>
    </message>
    <message>
        <source>High</source>
        <translation>بەرز</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زمان</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>زمانە نوێیەکە دوای دەستپێکردنەوەی بەرنامەکە جێبەجێ دەبێت. دەتەوێت ئێستا بەرنامەکە دەستپێبکەیتەوە؟</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>دواتر</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>نزم</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>مامناوەند</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>دەنگی مۆنۆ</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>ڕێکخستنەکانی تۆڕ</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>داگرتنی شەوانە</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>ڕاگرتن و بەردەوامبوونی لێدان لەگەڵ چالاکبوون و ناچالاکبوونی پەنجەرە</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>کوالیتی</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>پیشاندانی ڤیدیۆ بە پرۆسێسەری گرافیک</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>سفرکردنەوەی بنکەی زانیاریی بەرنامەکە</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>سفرکردنەوەی بەرنامەکە هەموو خولە تۆمارکراوەکان دەسڕێتەوە، بەڵام فایلەکان ناسڕێتەوە. دڵنیایت دەتەوێت بەرنامەکە سفر بکەیتەوە؟</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>دەستپێکردنەوە</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>ڕێژەی نموونەوەرگرتن</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>جۆری نموونە</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>یارمەتیی ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>تا</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>ڕێکخستنەکانی ڤیدیۆ</translation>
    </message>
</context>
<context>
    <name>WBookmarkRow</name>
    <message>
        <source>Delete Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>سڕینەوەی نیشانە</translation>
    </message>
    <message>
        <source>Rename Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>گۆڕینی ناوی نیشانە</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Row Audio.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، دەنگ</translation>
    </message>
    <message>
        <source>Row Downloading.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، دادەگیرێت</translation>
    </message>
    <message>
        <source>Row Exam.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، تاقیکردنەوە</translation>
    </message>
    <message>
        <source>Row Listed.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، لە لیستی داگرتندا</translation>
    </message>
    <message>
        <source>Row Locked.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، داخراو</translation>
    </message>
    <message>
        <source>Row Watched.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، بینراوە</translation>
    </message>
    <message>
        <source>Row Watched Part %1.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، %1٪ بینراوە</translation>
    </message>
    <message>
        <source>Row Open.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، کراوە</translation>
    </message>
    <message>
        <source>Row Passed.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، دەرچوو</translation>
    </message>
    <message>
        <source>Row Text.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، دەق</translation>
    </message>
    <message>
        <source>Row Time %1.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، ماوە %1</translation>
    </message>
    <message>
        <source>Row Video.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، ڤیدیۆ</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>گۆڕینی شوێنی هەڵگرتن</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>شوێنی نوێ هەڵبژێرە</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>کۆپیکردن</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>سڕینەوەی خولەکە فایلەکانی ناسڕێتەوە. دڵنیایت دەتەوێت %1 بسڕیتەوە؟</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>دڵنیایت دەتەوێت فایلەکانی %1 بسڕیتەوە؟</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>سڕینەوەی خولەکە</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>سڕینەوەی فایلەکان</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>پەڕەی داگرتن</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>پیشاندانی شوێنی هەڵگرتن</translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation>پەڕەی پشتگیریی پاکێج</translation>
    </message>
    <message>
        <source>Watched %1%.</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>%1% بینراوە</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>لابردن لە لیستی داگرتن</translation>
    </message>
    <message>
        <source>Download Course Missing.</source>
        <translation>خولی ئەم فایلە چیتر لە کتێبخانەکەتدا نییە.</translation>
    </message>
    <message>
        <source>Download No Data.</source>
        <translation>سێرڤەر هیچ داتایەکی بۆ ئەم فایلە نەنارد. دواتر دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>Download Size Invalid.</source>
        <translation>قەبارەی تۆمارکراوی ئەم فایلە دروست نییە.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>لە کاتی کردنەوەی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>بۆشاییی پێویست لەسەر دیسک نەبوو بۆ پاشەکەوتکردنی فایلەکە.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>لە کاتی نووسینی فایلەکەدا هەڵەی %1 ڕوویدا.</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Open Sidebar</source>
        <translation>کردنەوەی شریتی لاتەنیشت</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>لێدان/ڕاگرتن</translation>
    </message>
    <message>
        <source>Position %1.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>شوێن %1</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>زیادکردنی نیشانە (B)</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>بێدەنگکردن/دەنگدارکردن</translation>
    </message>
    <message>
        <source>Volume</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>قەبارەی دەنگ</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>هەمیشە لەسەرەوە</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>دەرچوون</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>پڕ بە شاشە</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>گەورەکردن</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>بچووککردنەوە</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>قەبارەی ئاسایی</translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>پیشاندان/شاردنەوەی شریتی لاتەنیشت</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>زیادکردن بۆ لیستی داگرتن</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>دڵنیایت دەتەوێت فایلەکانی %1 بسڕیتەوە؟</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>سڕینەوەی فایل</translation>
    </message>
    <message>
        <source>Rename Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>گۆڕینی ناوی نیشانە</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>گەڕانەوە بۆ خولەکان</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Playback Rate</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>خێرایی لێدان</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Close Search</source>
        <translation>داخستنی گەڕان</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>گەڕان</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Segment Closed.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، داخراو</translation>
    </message>
    <message>
        <source>Segment Open.</source>
        <translatorcomment>Needs a native speaker's check.</translatorcomment>
        <translation>، کراوە</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
    <message>
        <source>Close APP</source>
        <translation>داخستنی بەرنامەکە</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>لە کاتی دەستگەیشتن بە بنکەی زانیارییەکان هەڵەی %1 ڕوویدا. ئەگەر کێشەکە بەردەوام بوو، بەرنامەکە سفر بکەرەوە؛ فایلی خولەکان لەسەر دیسک ناسڕدرێنەوە.</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>تاقیکردنەوەکە هێشتا تەواو نەبووە.</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>زیادکردنی خێرایی لێدان بە هەمان ڕێژە باری پرۆسێسکردن زیاد دەکات، و لەو ئامێرانەی پرۆسێسەرێکی لاوازیان هەیە لەوانەیە ببێتە هۆی پچڕانی لێدان.</translation>
    </message>
    <message>
        <source>Reset APP</source>
        <translation>سفرکردنەوەی بەرنامەکە</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>تێگەیشتم</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translatorcomment>needs a native speaker's check</translatorcomment>
        <translation>زیادکردنی نیشانە</translation>
    </message>
</context>
</TS>
