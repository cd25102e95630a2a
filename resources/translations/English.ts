<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>BUploads</name>
    <message>
        <source>Days %1.</source>
        <translation>%1 days</translation>
    </message>
    <message>
        <source>Uploads Not Sent.</source>
        <translation>The course service could not be reached; the records stay queued.</translation>
    </message>
    <message>
        <source>Uploads Sent.</source>
        <translation>The records were sent.</translation>
    </message>
    <message>
        <source>Uploads Waiting %1 %2.</source>
        <translation>%1 records wait to be sent, the oldest for %2.</translation>
    </message>
    <message>
        <source>Uploads Waiting Earlier %1 %2.</source>
        <translation>%1 records wait to be sent, the oldest from before this start, for at least %2.</translation>
    </message>
</context>
<context>
    <name>BookmarkNoteDialog</name>
    <message>
        <source>Bookmark Note</source>
        <translation>Note (optional)</translation>
    </message>
</context>
<context>
    <name>CourseImport</name>
    <message>
        <source>Course Folder</source>
        <translation>Choose the folder for the course files</translation>
    </message>
    <message>
        <source>Courses Added %1.</source>
        <translation>%1 course(s) were added to your library.</translation>
    </message>
    <message>
        <source>Package Unreadable.</source>
        <translation>The course package could not be read.</translation>
    </message>
    <message>
        <source>Package Damaged.</source>
        <translation>This file is not a course package, or it is damaged.</translation>
    </message>
    <message>
        <source>Package Incomplete.</source>
        <translation>The course package is incomplete.</translation>
    </message>
    <message>
        <source>Package Folder.</source>
        <translation>The folder for the course files could not be created.</translation>
    </message>
    <message>
        <source>Package Exists.</source>
        <translation>The courses of this package are already in your library.</translation>
    </message>
    <message>
        <source>Package Database.</source>
        <translation>The courses could not be saved in the library.</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>App Aduio %1.</source>
        <translation>Error%1 in playing audio.</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>Download New Version</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>You have not passed the prerequisite test for this part.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>Error %1 occured while playing the file.</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>A new version of the app is available.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>This version of the app is no longer supported, please download and instal the new version.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>This file is not completely uploaded yet.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>This file is not uploaded or removed from the server by the publisher.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>This file requires a newer version of the app to be played.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>Error Help</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>Error %1 occured while openning the file.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>Error %1 occured while reading the file.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>Free up at least %2 MB of space on drive %1.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>Error %1 occured while writing the file.</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>Go to Exam</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>Redownload</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>Unknown error %1-%2 occured.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>End Exam</source>
        <translation>End exam</translation>
    </message>
    <message>
        <source>Start Exam</source>
        <translation>Start exam</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Loading.</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>Network Help</source>
        <translation>Network Help</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close APP</source>
        <translation>Close the Program</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>The program&apos;s database could not be opened. Another program may be using its file, or the program&apos;s folder may not be writable.</translation>
    </message>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>Error %1 while downloading from %2</translation>
    </message>
    <message>
        <source>direction</source>
        <translation>ltr</translation>
    </message>
</context>
<context>
    <name>SCourse</name>
    <message>
        <source>Unwatched Only</source>
        <translation>Show only lessons not watched yet</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Add Course</source>
        <translation>Add Course</translation>
    </message>
    <message>
        <source>Courses Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;There are no courses in your library yet.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;To add a course, use the Add Course button (+) above, or open a course package (.qlcourse file) with Quillmoret.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Courses List</source>
        <translation>Courses List</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>Scheduled Downloads</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>Download List</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;No file has been added to the download list.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;To add a file to the download list, right-click on it and select Add to Download List.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>Download Help</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;Scheduled download is disabled.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;To activate the scheduled download, set the start and end time of the download in the program settings.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>Pause/Download</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>Reset Errors</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Amplify Audio</source>
        <translation>Amplify Audio</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>Audio Settings</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>Buffer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>Continue Playback On Video Start</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>Application must be open during this period.</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>Download Low Complexity File</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>General Settings</translation>
    </message>
    <message>
        <source>High</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>Mono Audio</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>Network Settings</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>Night Download</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>Pause and Resume on Window Focus</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>Render Video Using GPU</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>Reset Application Database</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>Resetting the program deletes all registered courses, but it wont delete the files. Are you sure to reset the program?</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>Sample Rate</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>Sample Type</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>Settings Help</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>Till</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>Video Settings</translation>
    </message>
</context>
<context>
    <name>WBookmarkRow</name>
    <message>
        <source>Delete Bookmark</source>
        <translation>Delete Bookmark</translation>
    </message>
    <message>
        <source>Rename Bookmark</source>
        <translation>Rename Bookmark</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Row Audio.</source>
        <translation>, audio</translation>
    </message>
    <message>
        <source>Row Downloading.</source>
        <translation>, downloading</translation>
    </message>
    <message>
        <source>Row Exam.</source>
        <translation>, exam</translation>
    </message>
    <message>
        <source>Row Listed.</source>
        <translation>, on the download list</translation>
    </message>
    <message>
        <source>Row Locked.</source>
        <translation>, locked</translation>
    </message>
    <message>
        <source>Row Watched.</source>
        <translation>, watched</translation>
    </message>
    <message>
        <source>Row Watched Part %1.</source>
        <translation>, %1% watched</translation>
    </message>
    <message>
        <source>Row Open.</source>
        <translation>, open</translation>
    </message>
    <message>
        <source>Row Passed.</source>
        <translation>, passed</translation>
    </message>
    <message>
        <source>Row Text.</source>
        <translation>, text</translation>
    </message>
    <message>
        <source>Row Time %1.</source>
        <translation>, %1 long</translation>
    </message>
    <message>
        <source>Row Video.</source>
        <translation>, video</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>Change Storage Location</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>Choose New Location</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>Deleting the course will not delete its files. Are you sure you want to delete %1?</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>Are you sure you want to delete %1 files?</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>Delete Course</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Delete Files</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>Download Page</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>Show Storage Location</translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation>Package Support Page</translation>
    </message>
    <message>
        <source>Watched %1%.</source>
        <translation>%1% watched</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>Download Delete</translation>
    </message>
    <message>
        <source>Download Course Missing.</source>
        <translation>The course of this file is no longer in your library.</translation>
    </message>
    <message>
        <source>Download No Data.</source>
        <translation>The server sent no data for this file. Try again later.</translation>
    </message>
    <message>
        <source>Download Size Invalid.</source>
        <translation>The size listed for this file is not valid.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>Error %1 occurred while opening the file.</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>There was not enough disk space to save the file.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>Error %1 occurred while writing the file.</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Open Sidebar</source>
        <translation>Open Slidebar</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Play/Pause</translation>
    </message>
    <message>
        <source>Position %1.</source>
        <translation>Position %1</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translation>Add Bookmark (B)</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>Mute/Unmute</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>Always on Top</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>Normalize</translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>Toggle Slidebar</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>Add to Download List</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>Are you sure you want to delete %1 files?</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>Rename Bookmark</source>
        <translation>Rename Bookmark</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>Back to Courses</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Playback Rate</source>
        <translation>Playback Rate</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Close Search</source>
        <translation>Close Search</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Segment Closed.</source>
        <translation>, closed</translation>
    </message>
    <message>
        <source>Segment Open.</source>
        <translation>, open</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Close APP</source>
        <translation>Close the Program</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>An error %1 occurred while accessing the database. If the problem persists, reset the program; the course files on disk will not be deleted.</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>The exam is not over.</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>Increasing the playback speed proportionally increases the processing load and in devices with a weak processor, it can cause an interruption in the playback.</translation>
    </message>
    <message>
        <source>Reset APP</source>
        <translation>Reset the Program</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>Understand</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translation>Add Bookmark</translation>
    </message>
</context>
</TS>
