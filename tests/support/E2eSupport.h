#pragma once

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
    // The values of a section below the application key as the user's hive holds them now.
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
    // The named values of the latest refresh read so far; empty before the first.
    QMap<QString, double> lastRefresh() const;
    QStringList traceLines() const { return m_lines; }
    // What the program printed besides its trace.
    QStringList otherLines() const { return m_otherLines; }
    bool waitForExit(int timeoutMs);

private:
    void readTrace();

    QProcess m_process;
    QString m_pending;
    QStringList m_lines;
    QStringList m_otherLines;
    qsizetype m_seen = 0;
};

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
