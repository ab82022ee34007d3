/*
 * Builds the modal window that shows one ErrorReport and records which of four answers the user
 * picks. The constructor stacks a heading, the report's fields, a help line with an optional mail
 * link, and a button row. Each answer button stores its answer string and accepts the dialog.
 * respond, installed as the ErrorReporter responder, runs the dialog over the active window and
 * returns the stored answer, which stays Cancel when the window is closed or Escape is pressed.
 */
#include "ErrorReportDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace lmMsgErr {

namespace {

constexpr int TextWidthInChars = 60;

// This fallback wording for an empty application name is used in the heading, the help text, the
// mail subject and the Quit tooltip.
QString programName(const ErrorReport& report) {
    return report.applicationName.isEmpty() ? QStringLiteral("The program")
                                            : report.applicationName;
}

// Plain text format keeps any markup inside report text from being rendered; the label wraps and
// can be selected so parts of it can be copied.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// A link that opens the user's mail program with the report already written.
QString mailLink(const ErrorReport& report) {
    // The mailto URL carries the formatted report as its body, so the mail program opens with the
    // report filled in.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(report.supportAddress);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       QStringLiteral("Error report: %1").arg(programName(report)));
    query.addQueryItem(QStringLiteral("body"), formatReport(report));
    url.setQuery(query);
    // Both the fully encoded URL and the shown address are HTML-escaped because the result is
    // placed inside a rich-text label.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
             report.supportAddress.toHtmlEscaped());
}

} // namespace

ErrorReportDialog::ErrorReportDialog(const ErrorReport& report, QWidget* parent) : QDialog(parent) {
    setWindowTitle(report.applicationName.isEmpty()
                       ? QStringLiteral("Unexpected error")
                       : QStringLiteral("%1 - Unexpected error").arg(report.applicationName));
    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    addHeading(layout, report);
    addFacts(layout, report);
    addSupport(layout, report);
    addButtons(layout, report);
}

QString ErrorReportDialog::respond(const ErrorReport& report) {
    // exec blocks until a button accepts or the window is rejected; rejection never touches
    // m_answer, so it keeps its Cancel default.
    ErrorReportDialog dialog(report, QApplication::activeWindow());
    dialog.exec();
    return dialog.answer();
}

void ErrorReportDialog::addHeading(QBoxLayout* layout, const ErrorReport& report) {
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* heading = plainLabel(
        QStringLiteral("%1 ran into an unexpected error.").arg(programName(report)), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // A floor of about 60 average characters gives the dialog a readable width even when the
    // heading is short.
    heading->setMinimumWidth(fontMetrics().averageCharWidth() * TextWidthInChars);
    row->addWidget(heading, 1);
    layout->addLayout(row);
}

void ErrorReportDialog::addFacts(QBoxLayout* layout, const ErrorReport& report) {
    auto* facts = new QFormLayout;
    facts->addRow(QStringLiteral("Error:"), plainLabel(report.description, this));
    facts->addRow(QStringLiteral("Number:"), plainLabel(QString::number(report.number), this));
    // Each routine gets its own line, outermost first: "Outer&Inner&" shows as Outer above Inner.
    facts->addRow(QStringLiteral("Where:"),
                  plainLabel(routineChain(report.routine).join(QLatin1Char('\n')), this));
    // The activity and user rows appear only when those fields are filled.
    if (!report.activity.isEmpty())
        facts->addRow(QStringLiteral("While:"), plainLabel(report.activity, this));
    if (!report.userName.isEmpty())
        facts->addRow(QStringLiteral("User:"), plainLabel(report.userName, this));
    layout->addLayout(facts);
}

void ErrorReportDialog::addSupport(QBoxLayout* layout, const ErrorReport& report) {
    layout->addWidget(plainLabel(QStringLiteral("Retry runs the failing step again, Ignore goes "
                                                "on after it, Cancel abandons this task, and "
                                                "Quit ends %1 without saving.")
                                     .arg(programName(report)),
                                 this));
    // Without a support address the mail line is left out entirely.
    if (report.supportAddress.isEmpty())
        return;
    auto* support =
        new QLabel(QStringLiteral("If this keeps happening, please send the report to %1.")
                       .arg(mailLink(report)),
                   this);
    support->setWordWrap(true);
    support->setTextFormat(Qt::RichText);
    // Qt then opens the mailto link with the system's handler when it is clicked.
    support->setOpenExternalLinks(true);
    support->setTextInteractionFlags(Qt::TextBrowserInteraction);
    layout->addWidget(support);
}

void ErrorReportDialog::addButtons(QBoxLayout* layout, const ErrorReport& report) {
    auto* row = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("C&opy Report"), this);
    // Copy is not auto-default, so giving it focus never makes Enter copy instead of pressing the
    // default Cancel.
    copy->setAutoDefault(false);
    // The report text is formatted once here and captured by value, so every click copies the same
    // text.
    const QString text = formatReport(report);
    connect(copy, &QPushButton::clicked, this,
            [text] { QGuiApplication::clipboard()->setText(text); });
    row->addWidget(copy);
    row->addStretch(1);
    addAnswer(row, QStringLiteral("&Retry"), QStringLiteral("Run the failing step again"),
              ReportRetry);
    addAnswer(row, QStringLiteral("&Ignore"), QStringLiteral("Go on after the failing step"),
              ReportIgnore);
    addAnswer(row, QStringLiteral("&Cancel"), QStringLiteral("Abandon this task"), ReportCancel);
    addAnswer(row, QStringLiteral("&Quit"),
              QStringLiteral("End %1 without saving").arg(programName(report)), ReportQuit);
    layout->addLayout(row);
}

void ErrorReportDialog::addAnswer(QBoxLayout* row, const QString& caption, const QString& tip,
                                  const QString& answer) {
    auto* button = new QPushButton(caption, this);
    button->setToolTip(tip);
    row->addWidget(button);
    // The answer is captured per button; clicking stores it before accepting, and respond reads it
    // after exec returns.
    connect(button, &QPushButton::clicked, this, [this, answer] {
        m_answer = answer;
        accept();
    });
    // Leaving the task is the answer that can do no harm when Enter is pressed by habit.
    if (answer == ReportCancel) {
        button->setDefault(true);
        button->setFocus();
    }
}

} // namespace lmMsgErr
