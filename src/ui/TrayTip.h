#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// The record of a notification icon, and the text of its tip.

// Callback messages of the icon, in the system's mouse message numbers.
inline constexpr int WM_MOUSEMOVE = 512;
inline constexpr int WM_LBUTTONUP = 514;
inline constexpr int WM_LBUTTONDBLCLK = 515;
inline constexpr int WM_RBUTTONUP = 517;
inline constexpr int WM_MBUTTONUP = 520;

// The tip is a fixed field of this many characters.
inline constexpr qsizetype TipFieldLength = 64;

struct NOTIFYICONDATA {
    quint32 cbSize = 88;
    quintptr hWnd = 0; // the owning window; 0 until the record is filled
    quint32 uID = 1;
    quint32 uFlags = 7; // message, icon and tip are valid
    quint32 uCallbackMessage = WM_MOUSEMOVE;
    QString szTip = QString(TipFieldLength, u' ');
};

// The number that names a window in its icon's record: its address. Its native handle would
// do as well, but asking for it makes the native window, icon and all, while it is hidden.
inline quintptr WindowKey(const QWidget* window) {
    return reinterpret_cast<quintptr>(window);
}

// The main window's icon.
inline NOTIFYICONDATA TrayIconData;

// What the main window's tip is made of.
struct MainTipParts {
    bool customRunning = false;
    bool customOnlyActive = false;
    QString customDescription;
    QString activeCaption; // "Active today", ...
    QString activeDescription;
    QString projectName;
    bool activeTimeDetected = true; // an idle source answers
};

// "running for ..." or "active for ..." while the custom timer runs, otherwise the active
// counter's caption and time; behind the project name when there is one, otherwise with its
// first letter in upper case. Where no idle source answers, it says so first, so that a cut
// at the field's end never takes that away.
QString MainTipText(const MainTipParts& parts);

// The tip before the first refresh.
QString FirstTipText(const QString& activeDescription);

// The text followed by a zero character, padded with spaces to the field's length; longer
// text is cut, the zero character with it.
QString TipField(const QString& text);

// What the icon shows of a field: the text up to its zero character, or the whole field.
QString TipFieldText(const QString& field);
