#pragma once

#include <QList>
#include <QStringList>

#include "ui/dialogs.h"

// A file dialog that answers from a script and remembers how it was asked.
class FakeFileDialog : public talvenor::FileDialog {
public:
    struct Answer {
        Answer(const QString& chosen = {}, const QString& inUse = {}) : path(chosen), filter(inUse) {}
        Answer(const char* chosen) : path(QString::fromUtf8(chosen)) {}
        QString path;    // "" cancels
        QString filter;  // the filter left selected; "" for the preselected one
    };
    QList<Answer> answers;       // in order; none left cancels
    QStringList asked;           // "open" or "save", per use
    QStringList folders;         // the folder each use opened in
    QStringList names;           // the file name each use suggested
    QStringList captions;        // each use's caption
    QList<QStringList> filters;  // each use's filter list
    QList<bool> replaceAnswers;  // in order; none left: do not replace
    QStringList replaceAsked;    // the paths asked about

    bool confirmReplace(const QString& path) override
    {
        replaceAsked << path;
        return !replaceAnswers.isEmpty() && replaceAnswers.takeFirst();
    }

    QString chooseFileToOpen(const talvenor::FileChoice& choice) override { return next("open", choice).path; }
    QString chooseFileToSave(const talvenor::FileChoice& choice, QString* chosenFilter) override
    {
        const Answer answer = next("save", choice);
        if (chosenFilter)
            *chosenFilter = answer.filter.isEmpty() ? choice.filters.value(choice.selectedFilter) : answer.filter;
        return answer.path;
    }

private:
    Answer next(const QString& kind, const talvenor::FileChoice& choice)
    {
        asked << kind;
        folders << choice.folder;
        names << choice.fileName;
        captions << choice.caption;
        filters << choice.filters;
        return answers.isEmpty() ? Answer{} : answers.takeFirst();
    }
};

class FakeMessageBox : public talvenor::MessageBox {
public:
    QStringList shown;  // errors
    QStringList notes;
    void showError(const QString& text) override { shown << text; }
    void showNote(const QString& text) override { notes << text; }
};

// A progress indicator that remembers what it showed; the test cancels
// through it while a load runs.
class FakeLoadProgress : public talvenor::LoadProgress {
public:
    QStringList begun;  // what each load showed
    int ended = 0;
    bool showing() const { return begun.size() > ended; }
    void begin(const QString& what, std::function<void()> cancel) override
    {
        begun << what;
        cancel_ = std::move(cancel);
    }
    void end() override
    {
        ++ended;
        cancel_ = {};
    }
    // As if 取消 were clicked.
    void cancel()
    {
        // The call may end the load, which forgets the callback under it.
        if (const std::function<void()> cancel = cancel_)
            cancel();
    }

private:
    std::function<void()> cancel_;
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

// A place dialog that answers from a script and remembers how it was asked.
class FakePlaceDialog : public talvenor::PlaceDialog {
public:
    QList<std::optional<talvenor::ProfilePlace>> answers;  // in order; none left cancels
    QList<talvenor::ProfilePlace> starts;                   // where each question started
    QStringList captions;
    std::optional<talvenor::ProfilePlace> askForPlace(const QString& caption, const QString&,
                                                      const talvenor::ProfilePlace& start) override
    {
        captions << caption;
        starts << start;
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};
