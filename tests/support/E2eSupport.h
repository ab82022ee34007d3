#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Quick refreshes and a short idle period, so that a test sees both states in seconds; no
// periodic save during a test.
inline const QMap<QString, QString> QuickSettings{
    {QStringLiteral("IdlePeriod"), QStringLiteral("1500")},
    {QStringLiteral("RefreshInterval"), QStringLiteral("200")},
    {QStringLiteral("SaveInterval"), QStringLiteral("100000")},
};

// The quick settings with some of them changed or added.
inline QMap<QString, QString> quickSettingsWith(const QMap<QString, QString>& changes) {
    QMap<QString, QString> settings = QuickSettings;
    settings.insert(changes);
    return settings;
}

// A home of its own for one run of the real program: configuration, data, state and runtime
// folders inside a temporary folder, so that nothing touches the user's files. Its documents
// folder is <home>/documents. Unless asked not to, it holds a data file copied from the built
// template at <documents>/Tickwell/data.twd, and "DatabasePath" points at it, so the program
// starts without asking for one.
class E2eHome {
public:
    enum class DataFile { Provided, Missing };
    explicit E2eHome(DataFile dataFile = DataFile::Provided);
    QString path() const { return m_dir.path(); }
    QString userHive() const;
    // Where the data file is, or would be made by default.
    QString dataFile() const;
    QProcessEnvironment environment() const;
    // Writes settings into the user's hive before the program starts; "DatabasePath" is added
    // for a provided data file unless the values name one.
    void writeSettings(const QMap<QString, QString>& values) const;
    // Adds a section below the application key to the user's hive, after writeSettings.
    void writeSection(const QString& section, const QMap<QString, QString>& values) const;
    // The values of a section below the application key (the empty one: the key itself) as the
    // user's hive holds them now.
    QMap<QString, QString> hiveSection(const QString& section) const;
    // Every file below the home with its contents, to see that nothing changed.
    QMap<QString, QByteArray> snapshot() const;

private:
    QTemporaryDir m_dir;
    DataFile m_dataFile;
};

// The real tickwell binary, with its diagnostic trace read from stderr.
class TickwellProcess {
public:
    explicit TickwellProcess(const E2eHome& home);
    ~TickwellProcess();

    void start(const QStringList& arguments = {});
    QProcess& process() { return m_process; }

    // Waits until a trace line satisfies the predicate; false on timeout or exit.
    bool waitForTrace(const std::function<bool(const QString&)>& predicate, int timeoutMs);
    // Waits for a refresh that comes after the call and returns its named values.
    QMap<QString, double> nextRefresh(int timeoutMs = 5000);
    // Waits for the next line of the stopwatch with this key name, as each refresh writes one
    // for every open stopwatch, and returns its named values (total, active, running).
    QMap<QString, double> nextStopwatch(const QString& keyName, int timeoutMs = 5000);
    // The named values of the latest refresh read so far; empty before the first.
    QMap<QString, double> lastRefresh() const;
    QStringList traceLines() const { return m_lines; }
    // What the program printed besides its trace.
    QStringList otherLines() const { return m_otherLines; }
    bool waitForExit(int timeoutMs);

private:
    void readTrace();
    QMap<QString, double> nextValues(const QString& prefix, int timeoutMs);

    QProcess m_process;
    QString m_pending;
    QStringList m_lines;
    QStringList m_otherLines;
    qsizetype m_seen = 0;
};

// The seconds a time table of the home's data file holds in an hour of 5 December 2026 (day
// 9835), as the sqlite3 shell reads them; -1 when there is no row.
int hourOn5December(const E2eHome& home, const QString& table, int hour);
// Starts the program with its wall clock at 10:59:50 on 5 December 2026 and gives input until
// the change to 11:00 has written the hour that ended; false when it did not within 30 s.
bool countAcrossEleven(const E2eHome& home, TickwellProcess& tickwell);

// A window manager on the test display, for what only a window manager does: minimising and
// restoring windows. Tests otherwise run without one; it is stopped by its process id when it
// goes, and the windows it managed stay on the display.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    // Waits until it manages the display; false when it does not come.
    bool started(int timeoutMs = 10000);

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

// The data file dialog of a first start.
inline const QString DataFileDialogTitle = QStringLiteral("Tickwell data file");
// When that dialog first shows, OK is off for want of a file, so Cancel has the focus; the Tab
// key then goes on to the path, Browse, New, Apply and round to OK.
inline const QStringList CancelToNew{QStringLiteral("Tab"), QStringLiteral("Tab"),
                                     QStringLiteral("Tab")};
// Answers the first start's dialog: New, yes to making the Tickwell folder, then OK.
void makeDataFileInDialog(const E2eHome& home, const QString& dialog);

// Checks the condition every tenth of a second, events going on meanwhile; false when it has not
// come true within the time.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
// A window id as X tools print it, in decimal or hexadecimal.
quint64 windowIdOf(const QString& text);
// The program's icons that the tray host holds, oldest first.
QList<quint64> trayIconsOf(qint64 pid);
// Clicks on an icon in the tray as xdotool's click arguments say ({"3"}: a right click).
void clickTrayIcon(quint64 icon, const QStringList& click);
void doubleClickTrayIcon(quint64 icon);
// A popup menu of the program on screen: a window of its own that no window manager handles,
// other than its icons in the tray; 0 while there is none.
quint64 shownPopup(qint64 pid);
// Clicks the item at index (from 0) of a popup menu of count items without separators.
void clickPopupItem(quint64 popup, int index, int count);

// Runs an X tool (xdotool, xprop) to its end and returns what it printed.
QString runTool(const QString& program, const QStringList& arguments, int timeoutMs = 10000);
// Waits for a top-level window with this exact title; its id, or empty.
QString waitForWindow(const QString& title, int timeoutMs);
// Real input through the X server: moves the pointer a little.
void nudgeMouse();
// Keeps nudging the pointer for about ms milliseconds.
void giveInputFor(int ms);
// Real keys through the X server to a window, as xdotool names them ("Tab", "space").
void pressKeys(const QString& window, const QStringList& keys);
// Asks a window to close as a title bar's close button does (WM_DELETE_WINDOW), where no window
// manager runs to do it; false when the display or the window cannot be reached.
bool requestClose(const QString& windowId);
