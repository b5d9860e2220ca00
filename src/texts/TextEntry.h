#pragma once

// Numbers of the interface texts in TikvoraText.ini (key "T" + number of
// section "MAIN"). Every window and report takes its wording from the entry
// named here, never from a literal.
enum TextEntry : int
{
    MainTitle = 0,

    // Captions and hints of the main window's actions.
    EndCaption = 1,
    EndHint = 2,
    AddCaption = 3,
    AddHint = 4,
    RemoveCaption = 5,
    RemoveHint = 6,
    EditCaption = 7,
    EditHint = 8,
    SelectAllCaption = 9,
    SelectAllHint = 10,
    ClearSelectionCaption = 11,
    ClearSelectionHint = 12,
    LogCaption = 13,
    LogHint = 14,
    HelpCaption = 15,
    HelpHint = 16,
    AboutCaption = 17,
    AboutHint = 18,
    CommunicationCaption = 19,
    CommunicationHint = 20,
    ProfileCaption = 21,
    ProfileHint = 22,
    SendCaption = 23,
    SendHint = 24,

    // Menus of the main window.
    ListMenu = 25,
    EditMenu = 26,
    SettingsMenu = 27,
    HelpMenu = 28,

    // Headings of device list columns 1 to 4 in a new list.
    AddressHeading = 29,
    DescriptionHeading = 30,
    ProfileHeading = 31,
    StatusHeading = 32,

    // The yes/no boxes; each of these texts fits in 49 characters.
    RemoveQuestion = 33,
    QuestionTitle = 34,

    // Schedule entry dialog.
    TimeDialogTitle = 35,
    TimeLabel = 36,
    LengthLabel = 37,
    BreakCheckBox = 38,
    BreakKind = 38, // also the kind label of a break row
    Unused39 = 39,

    // Communication dialog.
    CommunicationTitle = 40,
    PortLabel = 41,
    CancelCaption = 42, // also the profile editor's cancel button

    LogViewerTitle = 43,

    // Device record dialog.
    RecordTitle = 44,
    AddressLabel = 45,
    DescriptionLabel = 46,
    ProfileLabel = 47,
    RecordCancelCaption = 48,

    // Profile k (1 to 10) is named by entry ProfileNameBase + k.
    ProfileNameBase = 48,
    FirstProfileName = 49,
    LastProfileName = 58,

    // Profile editor.
    ScheduleTimeHeading = 59,
    ScheduleLengthHeading = 60,
    ScheduleKindHeading = 61,
    NewProfileQuestion = 62,
    ShiftChangeKind = 63, // kind label of a schedule row that is not a break
    BrightnessLabel = 64,
    ScheduleGroup = 65,
    SirenGroup = 66,
    BreakStartLabel = 67,
    BreakEndLabel = 68,
    ShiftChangeLabel = 69,
    VolumeLabel = 70,
    TimeServerLabel = 71,
    DaylightSavingCheckBox = 72,
    NewProfileCaption = 73,

    // Reports of a transfer run.
    RunStart = 74,
    RunAddress = 75,
    ConnectFailed = 76,
    Sent = 77,
    RunEnd = 78,
    SummaryAttempts = 79,
    SummaryFailures = 80,

    // Profile editor.
    BrightnessGroup = 81,
    SynchronisationGroup = 82,

    // The entries from here on are this program's own: an older text file
    // lacks them, and each then takes the built-in wording
    // (TextTable::entryOrBuiltIn), so that no label or report is empty.
    FirstEntryWithBuiltIn = 83,

    // Reports of a run that say why a clock was not configured, and that the
    // log file could not be written.
    UnknownProfile = 83,
    ProfileUnreadable = 84,
    BadAddress = 85,
    NotSent = 86,
    LogUnwritable = 87,

    // Sending to many clocks: connections at once, the progress view and its
    // stop, and sending again to the clocks that failed.
    ConnectionsLabel = 88,
    RunStopped = 89,
    MarkFailedCaption = 90,
    MarkFailedHint = 91,
    StopCaption = 92,
    ProgressDoneLabel = 93,
    ProgressFailedLabel = 94,
    ConnectionsOutOfRange = 95,

    // 96 to 99, 113 to 119 and 151 to 199 are free for new texts.
    FirstFreeEntry = 96,

    // Warnings about a profile (ProfileCheck), each with its values in
    // order; shown under the profile editor's timeline and by tikvora-cli.
    RowsOutOfOrder = 100, // rows a, b
    RowsSameTime = 101, // rows a, b, the time
    BreakRunsIntoNext = 102, // break row, next row, its time
    BreakPastMidnight = 103, // break row
    TimeNotReadable = 104, // row, the time text
    LengthNotTaken = 105, // row, the length text
    ShownDifferently = 106, // file line, what the editor shows, what the clock receives
    NotTakenByClock = 107, // file line, its text
    NotANumber = 108, // file line, its text
    LineMissing = 109, // file line

    // Findings about the device list (DeviceListCheck), shown by tikvora-cli.
    UnknownMarkedProfile = 110, // row, the profile name
    AddressNotValid = 111, // row, the address cell, why a send refuses it
    AddressTwice = 112, // row, the address, the earlier row

    // The connection test: its action (the hint is the next entry), the
    // start, end and stop reports of its run, and each clock's result. An
    // older text file lacks these; the windows and reports then keep a
    // built-in wording.
    ProbeCaption = 120,
    ProbeHint = 121,
    ProbeStart = 122,
    Reachable = 123,
    NotReachableRefused = 124,
    NotReachableTimedOut = 125,
    NotReachableHostNotFound = 126,
    NotReachable = 127, // any other reason; the socket's own wording follows
    ProbeEnd = 128,
    ProbeStopped = 129,

    // The device list's CSV export and import and the backup of the set-up:
    // captions and hints of their actions (the hint is the next entry).
    ExportCaption = 130,
    ExportHint = 131,
    ImportCaption = 132,
    ImportHint = 133,
    BackupCaption = 134,
    BackupHint = 135,
    RestoreCaption = 136,
    RestoreHint = 137,
    // Yes replaces the list with the imported clocks, No adds them.
    ImportReplaceQuestion = 138,
    CsvFileFilter = 139,
    BackupFileFilter = 140,
    // An import that was refused: this heading, then one line per problem,
    // "<CsvLine> <number>: <reason>".
    ImportRefused = 141,
    CsvLine = 142,
    CsvBadHeader = 143,
    CsvFieldCount = 144,
    CsvBadQuotes = 145,
    // Headings of a backup or restore that failed, above the reason.
    RestoreRefused = 146,
    BackupFailed = 147,
    RestoreFailed = 148,
    // After a restore: where the set-up that it replaced was saved.
    SafetyBackupNote = 149,

    // Start-up refused: another program works on the same folder.
    FolderInUse = 150,

    // The ledger could not be used and was moved aside; a new one is started.
    LedgerMovedAside = 151,

    // A write to the ledger failed: the transfer goes on without it.
    LedgerUnwritable = 152,

    // The states of a clock, as the window and its tooltips name them.
    StateUpToDate = 153,
    StateOutOfDate = 154,
    StateNeverSent = 155,
    StateNotTried = 156,
    StateFailed = 157,

    // Heading of a range row's tooltip, above its addresses counted by state.
    StateCountsHeading = 158,

    // The history window of the current row: menu item and hint.
    HistoryAction = 159,
    HistoryHint = 160,

    // Sends only the clocks that do not hold their profile as it is now.
    SendNeededAction = 161,
    SendNeededHint = 162,

    // The history window: caption, columns, buttons.
    HistoryCaption = 163,
    HistoryAddressColumn = 164,
    HistoryStateColumn = 165,
    HistoryTimeColumn = 166,
    HistoryKindColumn = 167,
    HistoryProfileColumn = 168,
    HistoryResultColumn = 169,
    HistoryExport = 170,
    HistoryClose = 171,

    // The kinds and results of an attempt in the history window.
    KindSend = 172,
    KindProbe = 173,
    ResultDelivered = 174,
    ResultFailed = 175,
    ResultNotTried = 176,

    // The history cannot be read or exported.
    HistoryUnreadable = 177,
    HistoryExportFailed = 178,

    // "Send out-of-date" found every clock of the list up to date.
    NothingOutOfDate = 179,

    // The history window's export is written: the file (%1), the attempts (%2).
    HistoryExportDone = 180,

    // The week plan: its action (the hint is the next entry) and window.
    PlanCaption = 190,
    PlanHint = 191,
    PlanTitle = 192,
    // Monday is FirstWeekdayName, Sunday FirstWeekdayName + 6.
    FirstWeekdayName = 193,
    LastWeekdayName = 199,
    // The public holidays in calendar order, separated by "|"
    // (SlovakHolidays' indexes).
    HolidayNames = 200,
    HolidaysSwitch = 201,
    HolidayKind = 202,
    PeriodsLabel = 203,
    PeriodNameHeading = 204,
    PeriodFromHeading = 205,
    PeriodToHeading = 206,
    WeekdaysLabel = 207,
    AutoSendLabel = 208,
    SendPlanCaption = 209,
    SendPlanHint = 210,
    EveryOtherProfile = 211, // the "*" column of a mapping
    NoProfileChange = 212,
    CalendarLabel = 213,
    TimerAtNextLogin = 214,
    TimerFailed = 215, // heading above the reason
    PlanReadFailed = 216, // heading above the reason
    PlanSaveFailed = 217, // heading above the reason
    ChangedDayLegend = 218,
    AddPeriodCaption = 219,
    RemovePeriodCaption = 220,
    YearLabel = 221,
    NewPeriodName = 222,
    // 223 to 227: the folder lock's messages (PlatformText).

    // The list's import asks to replace or to add (or neither), a restore
    // asks first, and each of them, the export and the backup say where
    // their file is; %1 is the file, %2 a count of clocks.
    ImportChoiceQuestion = 230,
    ImportReplaceButton = 231,
    ImportAppendButton = 232,
    RestoreQuestion = 233,
    RestoreDone = 234,
    ExportDone = 235,
    BackupDone = 236,
    ImportReplaced = 237,
    ImportAppended = 238,

    // 239 to 251: the platform's messages, numbered where they are made
    // (PlatformText in platform/PlatformMessages.h).
    NoProgramToShow = 252,
    // Archives that a restore refuses or cannot read.
    NotAZipArchive = 253, // the file, the zip error
    EntryLeadsOutside = 254, // the entry
    EntryNotOfSetUp = 255,
    EntryTwice = 256,
    EntryTooLarge = 257, // the entry, its declared size, the limit
    EntryMissing = 258,
    EntryUnusable = 259, // the entry, the reason
    EntryDamaged = 260, // the entry, the zip error
    DirectoryDamaged = 261, // the file, the zip error
    EntryHoldsMore = 262, // the entry, the limit
    FileDoesNotExist = 263,
    FolderNotCreated = 264,
    NoTextSection = 265, // the section
    RestoreNothingReplaced = 266, // the failure, the safety copy
    RestoreFinishedLater = 267, // the failure, the safety copy
    FolderNotUsable = 268, // the folder

    // The command-line tool: its progress line on a terminal (done, total,
    // failed) and how it shows a profile.
    ConsoleProgress = 270,
    ShowSchedule = 271,
    ShowBreak = 272, // the length
    ShowShiftChange = 273,
    ShowEmpty = 274,
    ShowSirenBreakStart = 275,
    ShowSirenBreakEnd = 276,
    ShowSirenShiftChange = 277,
    ShowSirenDurations = 278, // on, off, on, off, on
    ShowVolume = 279,
    ShowBrightness = 280,
    ShowTimeServer = 281,
    ShowDaylightSaving = 282,
    ShowOn = 283,
    ShowOff = 284,
    ShowTimeZone = 285,
    ShowUnreadable = 286,
    ShowWarning = 287,
    ShowNone = 288,

    // A port the clocks cannot have (0: the system would choose one).
    NoClockPort = 290,
    // The record dialog, under an address cell that a send would refuse;
    // the reason follows.
    RecordAddressRefused = 291,

    // The profile editor's overview: the number of warnings, the button
    // that lists them all and the list's title; the timeline's legend for
    // a time the clock cannot read and for a warning (breaks, their ends and
    // shift changes take BreakCheckBox, BreakEndLabel and ShiftChangeKind);
    // a duration in tenths as seconds and tenths.
    WarningCount = 292,
    WarningListCaption = 293,
    WarningListTitle = 294,
    LegendUnreadableTime = 295,
    LegendWarning = 296,
    SecondsFormat = 297,

    // The profile's fields, naming the one a warning about a file line
    // concerns ("jas: ...").
    BrightnessField = 300,
    SirenField = 301,
    VolumeField = 302,
    TimeServerField = 303,
    DaylightSavingField = 304,
    TimeZoneField = 305,
    // Start-up refused: the folder's lock file cannot be made or used (it is
    // not a file, the disk is full); the lock's own words follow.
    FolderCannotBeLocked = 320,
    // Closing while the device list cannot be saved: below the reason, Yes
    // closes without saving.
    CloseWithoutSavingQuestion = 321,
    // A file dialog's choice that is one of the program folder's own files.
    OwnFileChosen = 322,
    // CSV import problems beyond the format's own: "<entry>: <detail>".
    CsvBadMark = 340,
    CsvHeaderColumns = 341,
    CsvEmptyFile = 342,
    // The count of problems past those listed.
    CsvMoreProblems = 343,
    // The character and its code point.
    CsvNotInCodePage = 344,
    // A file of only the header: the window asks before emptying the list,
    // the command line refuses without --allow-empty.
    ImportEmptiesListQuestion = 345,
    ImportEmptyRefused = 346,
    // The log line of a rewrite that found the log above its limit.
    LogCutNote = 347,
    // Why an address cell is refused, in check, the record dialog, an
    // import and a send; %1 is the address or its part.
    AddressOfThisComputer = 350,
    AddressNotDotted = 351,
    AddressZeroPadded = 352, // the address, the padded number
    AddressControlCharacter = 353, // the code point
    AddressEmpty = 354,
    AddressNotIPv6 = 355,
    AddressNotAName = 356,
    RangeEndNotANumber = 357,
    RangeEndTooHigh = 358, // the end, the highest there is
    // A ledger in a backup archive that is not one this program made: what
    // differs.
    LedgerNotOurs = 370,
    // The main window's finding, filtering and acting on the selected rows.
    FindCaption = 380,
    FindHint = 381,
    SearchPlaceholder = 382,
    // The state filter's choices, then its label.
    FilterAll = 383,
    FilterNotUpToDate = 384,
    FilterFailed = 385,
    FilterNeverSent = 386,
    MarkSelectedCaption = 387,
    MarkSelectedHint = 388,
    UnmarkSelectedCaption = 389,
    UnmarkSelectedHint = 390,
    AssignProfileCaption = 391,
    AssignProfileHint = 392,
    // The removal of more than one row: %1 is how many.
    RemoveSelectedQuestion = 393,
    // The status bar's summary: rows, clocks, marked rows.
    SummaryCounts = 394,
    FilterLabel = 395,
};
