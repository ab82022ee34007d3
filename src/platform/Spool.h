#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <QVariantList>

// Where the hours go while the team database cannot be reached: a local SQLite file with the
// data file's tables, which answer the reads made meanwhile (see Mirror), and a journal of every
// statement that changed them, in the order they ran. Once the server answers again, the journal
// runs there in the same order in one transaction, and only after the server has committed is it
// emptied. Each statement sets an hour column to its whole value and an insert that finds its
// row already there does nothing, so a journal run twice (killed between the server's commit
// and the emptying) leaves the same rows as one run.
class Spool {
public:
    // One statement of the journal: its place in the order, its text and its values.
    struct Statement {
        qint64 seq = 0;
        QString sql;
        QVariantList values;
    };

    // The spool of the team database at source: $XDG_STATE_HOME/tickwell/spool-<digest of the
    // URL>.twd, by default under ~/.local/state. Each team database has its own, so that hours
    // kept for one never go to another that the data source was switched to meanwhile.
    static QString Path(const QString& source);
    // Makes the spool at path when there is none: the folder for its owner alone, the file
    // readable by its owner alone, complete or not there at all.
    static bool Make(const QString& path, DbError& error);

    // The statement that adds a statement to the journal, and its values.
    static QString RecordSql();
    static QVariantList RecordValues(const QString& sql, const QVariantList& values);
    // The journal, oldest first.
    static bool Pending(Connection& cn, QList<Statement>& statements);
    // Drops the journal up to and including lastSeq, once the server has committed it.
    static bool Forget(Connection& cn, qint64 lastSeq);

    // The spool's tables also keep the hour rows last committed to the server, so that an hour
    // read while the server is away goes on from the seconds the server holds (counted before a
    // restart, or by an earlier stopwatch of the same name) rather than from nothing, which the
    // replay would then write over them. Mirror applies one committed change of an hour row to
    // the tables; other statements leave them as they are. Rows of days before yesterday go.
    static bool Mirror(Connection& cn, const QString& sql, const QVariantList& values);
    static bool PruneMirror(Connection& cn);

    // The statement as it runs on the server: an insert finds its row there when the journal
    // runs a second time, and then does nothing.
    static QString ReplayForm(const QString& sql);
    // Whether the statement changes rows, and so belongs in the journal.
    static bool Changes(const QString& sql);

    // The values as journal text and back; whole numbers stay whole numbers.
    static QString EncodeValues(const QVariantList& values);
    static QVariantList DecodeValues(const QString& text);
};
