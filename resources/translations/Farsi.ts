<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>BUploads</name>
    <message>
        <source>Days %1.</source>
        <translation>%1 روز</translation>
    </message>
    <message>
        <source>Uploads Not Sent.</source>
        <translation>سرویس دوره در دسترس نبود؛ رکوردها در صف می‌مانند.</translation>
    </message>
    <message>
        <source>Uploads Sent.</source>
        <translation>رکوردها فرستاده شدند.</translation>
    </message>
    <message>
        <source>Uploads Waiting %1 %2.</source>
        <translation>%1 رکورد در انتظار فرستادن است؛ قدیمی‌ترین از %2 پیش.</translation>
    </message>
    <message>
        <source>Uploads Waiting Earlier %1 %2.</source>
        <translation>%1 رکورد در انتظار فرستادن است؛ قدیمی‌ترین از پیش از این اجرا، دست‌کم %2.</translation>
    </message>
</context>
<context>
    <name>BookmarkNoteDialog</name>
    <message>
        <source>Bookmark Note</source>
        <translation>یادداشت (اختیاری)</translation>
    </message>
</context>
<context>
    <name>CourseImport</name>
    <message>
        <source>Course Folder</source>
        <translation>پوشهٔ فایل‌های دوره را انتخاب کنید</translation>
    </message>
    <message>
        <source>Courses Added %1.</source>
        <translation>%1 دوره به کتابخانهٔ شما افزوده شد.</translation>
    </message>
    <message>
        <source>Package Unreadable.</source>
        <translation>بستهٔ دوره خوانده نشد.</translation>
    </message>
    <message>
        <source>Package Damaged.</source>
        <translation>این فایل بستهٔ دوره نیست یا آسیب دیده است.</translation>
    </message>
    <message>
        <source>Package Incomplete.</source>
        <translation>بستهٔ دوره ناقص است.</translation>
    </message>
    <message>
        <source>Package Folder.</source>
        <translation>پوشهٔ فایل‌های دوره ساخته نشد.</translation>
    </message>
    <message>
        <source>Package Exists.</source>
        <translation>دوره‌های این بسته از پیش در کتابخانهٔ شما هستند.</translation>
    </message>
    <message>
        <source>Package Database.</source>
        <translation>دوره‌ها در کتابخانه ذخیره نشدند.</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>App Aduio %1.</source>
        <translation>خطای %1 در پخش صدا.</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>دانلود نسخه جدید</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>آزمون پیش‌نیاز این بخش را نگذرانده‌اید.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>هنگام پخش فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>نسخه جدید برنامه در دسترس است.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>این نسخه از برنامه دیگر پشتیبانی نمی‌شود، لطفاً نسخه جدید را دانلود و نصب کنید.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>این فایل هنوز به طور کامل بارگذاری نشده است.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>این فایل توسط ناشر روی سرور بارگذاری نشده یا از آن حذف شده است.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>پخش این فایل به نسخه جدیدتری از برنامه نیاز دارد.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>راهنمای خطا</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>هنگام باز کردن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>هنگام خواندن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>دست‌کم %2 مگابایت از فضای درایو %1 را آزاد کنید.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>هنگام نوشتن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>رفتن به آزمون</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>دانلود دوباره</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>خطای ناشناخته %1-%2 رخ داد.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>End Exam</source>
        <translation>پایان آزمون</translation>
    </message>
    <message>
        <source>Start Exam</source>
        <translation>شروع آزمون</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Loading.</source>
        <translation>در حال بارگذاری</translation>
    </message>
    <message>
        <source>Network Help</source>
        <translation>راهنمای شبکه</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close APP</source>
        <translation>بستن برنامه</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>پایگاه داده برنامه باز نشد. ممکن است فایل آن در اختیار برنامه دیگری باشد یا اجازه نوشتن در پوشه برنامه وجود نداشته باشد.</translation>
    </message>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>خطای %1 هنگام دانلود از %2</translation>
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
        <translation>فقط درس‌هایی که هنوز دیده نشده‌اند</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Add Course</source>
        <translation>افزودن دوره</translation>
    </message>
    <message>
        <source>Courses Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;هنوز دوره‌ای در کتابخانهٔ شما نیست.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;برای افزودن دوره از دکمهٔ «افزودن دوره» (+) در بالا استفاده کنید، یا بستهٔ دوره (پروندهٔ ‎.qlcourse) را با Quillmoret باز کنید.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Courses List</source>
        <translation>فهرست دوره‌ها</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>دانلودهای زمان‌بندی‌شده</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>فهرست دانلود</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;هیچ فایلی به فهرست دانلود اضافه نشده است.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;برای افزودن فایل به فهرست دانلود، روی آن راست‌کلیک کنید و «افزودن به فهرست دانلود» را انتخاب کنید.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>راهنمای دانلود</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;دانلود زمان‌بندی‌شده غیرفعال است.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;برای فعال کردن دانلود زمان‌بندی‌شده، ساعت شروع و پایان دانلود را در تنظیمات برنامه تعیین کنید.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>توقف/دانلود</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>بازنشانی خطاها</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Amplify Audio</source>
        <translation>تقویت صدا</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>تنظیمات صدا</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>بافر</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>ادامه پخش از محل قبلی هنگام شروع ویدیو</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>برنامه باید در این بازه زمانی باز باشد.</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>دانلود فایل با پیچیدگی کم</translation>
    </message>
    <message>
        <source>From</source>
        <translation>از</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>تنظیمات عمومی</translation>
    </message>
    <message>
        <source>High</source>
        <translation>بالا</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زبان</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>زبان جدید پس از راه‌اندازی دوباره برنامه اعمال می‌شود. آیا می‌خواهید برنامه را اکنون دوباره راه‌اندازی کنید؟</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>بعداً</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>پایین</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>متوسط</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>صدای مونو</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>تنظیمات شبکه</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>دانلود شبانه</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>توقف و ادامه پخش با تغییر تمرکز پنجره</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>کیفیت</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>نمایش ویدیو با پردازنده گرافیکی</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>بازنشانی پایگاه داده برنامه</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>بازنشانی برنامه همه دوره‌های ثبت‌شده را حذف می‌کند، اما فایل‌ها حذف نمی‌شوند. آیا از بازنشانی برنامه اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>راه‌اندازی دوباره</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>نرخ نمونه‌برداری</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>نوع نمونه</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>راهنمای تنظیمات</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>تا</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>تنظیمات ویدیو</translation>
    </message>
</context>
<context>
    <name>WBookmarkRow</name>
    <message>
        <source>Delete Bookmark</source>
        <translation>حذف نشانک</translation>
    </message>
    <message>
        <source>Rename Bookmark</source>
        <translation>تغییر نام نشانک</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Row Audio.</source>
        <translation>، صوت</translation>
    </message>
    <message>
        <source>Row Downloading.</source>
        <translation>، در حال دانلود</translation>
    </message>
    <message>
        <source>Row Exam.</source>
        <translation>، آزمون</translation>
    </message>
    <message>
        <source>Row Listed.</source>
        <translation>، در فهرست دانلود</translation>
    </message>
    <message>
        <source>Row Locked.</source>
        <translation>، قفل</translation>
    </message>
    <message>
        <source>Row Watched.</source>
        <translation>، دیده‌شده</translation>
    </message>
    <message>
        <source>Row Watched Part %1.</source>
        <translation>، %1٪ دیده‌شده</translation>
    </message>
    <message>
        <source>Row Open.</source>
        <translation>، باز</translation>
    </message>
    <message>
        <source>Row Passed.</source>
        <translation>، قبول‌شده</translation>
    </message>
    <message>
        <source>Row Text.</source>
        <translation>، متن</translation>
    </message>
    <message>
        <source>Row Time %1.</source>
        <translation>، مدت %1</translation>
    </message>
    <message>
        <source>Row Video.</source>
        <translation>، ویدیو</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>تغییر محل ذخیره‌سازی</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>انتخاب محل جدید</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>کپی</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>حذف دوره، فایل‌های آن را حذف نمی‌کند. آیا از حذف %1 اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>آیا از حذف فایل‌های %1 اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>حذف دوره</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>حذف فایل‌ها</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>صفحه دانلود</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>نمایش محل ذخیره‌سازی</translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation>صفحه پشتیبانی بسته</translation>
    </message>
    <message>
        <source>Watched %1%.</source>
        <translation>%1% دیده شده</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>حذف از فهرست دانلود</translation>
    </message>
    <message>
        <source>Download Course Missing.</source>
        <translation>دوره این فایل دیگر در کتابخانه شما نیست.</translation>
    </message>
    <message>
        <source>Download No Data.</source>
        <translation>سرور هیچ داده‌ای برای این فایل نفرستاد. بعداً دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Download Size Invalid.</source>
        <translation>حجم ثبت‌شده برای این فایل معتبر نیست.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>هنگام باز کردن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>فضای کافی روی دیسک برای ذخیره فایل وجود نداشت.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>هنگام نوشتن فایل خطای %1 رخ داد.</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Open Sidebar</source>
        <translation>باز کردن نوار کناری</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>پخش/توقف</translation>
    </message>
    <message>
        <source>Position %1.</source>
        <translation>موقعیت %1</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translation>افزودن نشانک (B)</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>بی‌صدا/باصدا</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>بلندی صدا</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>همیشه روی همه پنجره‌ها</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>تمام صفحه</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>بزرگ کردن</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>کوچک کردن</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>اندازه عادی</translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>نمایش/پنهان کردن نوار کناری</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>افزودن به فهرست دانلود</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>آیا از حذف فایل‌های %1 اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>حذف فایل</translation>
    </message>
    <message>
        <source>Rename Bookmark</source>
        <translation>تغییر نام نشانک</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>بازگشت به دوره‌ها</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Playback Rate</source>
        <translation>سرعت پخش</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Close Search</source>
        <translation>بستن جستجو</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>جستجو</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Segment Closed.</source>
        <translation>، بسته</translation>
    </message>
    <message>
        <source>Segment Open.</source>
        <translation>، باز</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Close APP</source>
        <translation>بستن برنامه</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>هنگام دسترسی به پایگاه داده خطای %1 رخ داد. اگر مشکل ادامه یافت، برنامه را بازنشانی کنید؛ فایل‌های دوره‌ها روی دیسک حذف نمی‌شوند.</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>آزمون هنوز تمام نشده است.</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>افزایش سرعت پخش، بار پردازشی را به همان نسبت افزایش می‌دهد و در دستگاه‌هایی با پردازنده ضعیف ممکن است باعث قطع شدن پخش شود.</translation>
    </message>
    <message>
        <source>Reset APP</source>
        <translation>بازنشانی برنامه</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>متوجه شدم</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translation>افزودن نشانک</translation>
    </message>
</context>
</TS>
