#pragma once

#include <QStringList>

#include "ui/profile/profile_dialogs.h"

// A profile file dialog that answers from a script and remembers how it was asked.
class FakeProfileFileDialog : public talvenor::ProfileFileDialog {
public:
    struct Answer {
        QString path;    // "" cancels
        QString filter;  // the filter left selected; "" for the first
    };
    QList<Answer> answers;
    QStringList captions;
    QList<QStringList> filters;

    QString chooseFileToOpen(const QString& caption, const QString&, const QStringList& offered) override
    {
        return next(caption, offered).path;
    }
    QString chooseFileToSave(const QString& caption, const QString&, const QStringList& offered,
                             QString* chosenFilter) override
    {
        const Answer answer = next(caption, offered);
        if (chosenFilter)
            *chosenFilter = answer.filter.isEmpty() ? offered.value(0) : answer.filter;
        return answer.path;
    }

private:
    Answer next(const QString& caption, const QStringList& offered)
    {
        captions << caption;
        filters << offered;
        return answers.isEmpty() ? Answer{} : answers.takeFirst();
    }
};

class FakeSaveChangesPrompt : public talvenor::SaveChangesPrompt {
public:
    QList<Answer> answers;  // in order; Cancel when none is left
    QStringList asked;      // the document names asked about
    Answer askToSave(const QString& documentName) override
    {
        asked << documentName;
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
};
