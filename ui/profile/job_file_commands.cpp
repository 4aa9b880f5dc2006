#include "ui/profile/job_file_commands.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include <functional>

#include "calc/ground_coverage.h"
#include "files/alignment_csv.h"
#include "files/chain_break_csv.h"
#include "files/alignment_files.h"
#include "files/file_io.h"
#include "files/landxml.h"
#include "files/plan_files.h"
#include "files/job_files.h"
#include "files/sheet_dxf.h"
#include "files/table_export.h"
#include "ui/background_tasks.h"
#include "ui/dialogs.h"
#include "ui/file_paths.h"
#include "ui/profile/job_document.h"
#include "ui/profile/profile_report.h"

namespace talvenor {
namespace {

// The readers' lists stop at kMaxListedProblems, with the count of the rest.
QString reasons(const QStringList& errors) { return errors.join(QLatin1Char('\n')); }

QStringList suffixesOf(const QString& filter)
{
    QStringList suffixes;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    for (auto it = pattern.globalMatch(filter); it.hasNext();)
        suffixes << it.next().captured(1).toLower();
    return suffixes;
}

}  // namespace

const QStringList JobFileCommands::kAlignmentOpenFilters{
    QStringLiteral("项目与纵断面文件 (*.xml *.csv *.txt)"), QStringLiteral("项目文件或 LandXML 文件 (*.xml)"),
    QStringLiteral("CSV 文件 (*.csv *.txt)"), QStringLiteral("所有文件 (*)")};
const QStringList JobFileCommands::kProjectFilters{QStringLiteral("纵断面项目文件 (*.xml)")};
const QStringList JobFileCommands::kPointsExportFilters{QStringLiteral("CSV 文件 (*.csv)")};
const QStringList JobFileCommands::kGroundFilters{QStringLiteral("地面线文件 (*.csv *.txt *.xml)"),
                                                  QStringLiteral("所有文件 (*)")};
const QStringList JobFileCommands::kRouteFeatureOpenFilters{QStringLiteral("控制点与构造物文件 (*.csv *.txt *.xml)"),
                                                            QStringLiteral("所有文件 (*)")};
const QStringList JobFileCommands::kRouteFeatureSaveFilters{QStringLiteral("CSV 文件 (*.csv)")};
const QStringList JobFileCommands::kChainBreakFilters{QStringLiteral("断链文件 (*.csv *.txt)"),
                                                      QStringLiteral("所有文件 (*)")};
const QStringList JobFileCommands::kPlanFilters{QStringLiteral("平面线形文件 (*.csv *.txt *.xml)"),
                                                QStringLiteral("所有文件 (*)")};
const QStringList JobFileCommands::kTableFilters{QStringLiteral("CSV 文件 (*.csv)"),
                                                 QStringLiteral("Excel 工作簿 (*.xlsx)")};
const QStringList JobFileCommands::kLandXmlFilters{QStringLiteral("LandXML 文件 (*.xml)")};
const QStringList JobFileCommands::kPdfFilters{QStringLiteral("PDF 文件 (*.pdf)")};
const QStringList JobFileCommands::kDxfFilters{QStringLiteral("DXF 文件 (*.dxf)")};

QString savePathFor(const QString& typed, const QString& chosenFilter, const QStringList& filters)
{
    QStringList known;
    for (const QString& filter : filters)
        known << suffixesOf(filter);
    const QStringList chosen = suffixesOf(chosenFilter);
    if (chosen.isEmpty() || known.contains(QFileInfo(typed).suffix().toLower()))
        return typed;
    return typed + QLatin1Char('.') + chosen.front();
}

JobFileCommands::JobFileCommands(JobDocument& document, BackgroundTasks& tasks, FileDialog& dialog,
                                 SaveChangesPrompt& prompt, MessageBox& messages, QObject* parent)
    : QObject(parent), document_(document), tasks_(tasks), dialog_(dialog), prompt_(prompt), messages_(messages),
      readProject_(loadJob), readGround_(loadGroundFile)
{
}

JobFileCommands::~JobFileCommands() = default;

void JobFileCommands::setReaders(JobReader project, GroundReader ground)
{
    readProject_ = std::move(project);
    readGround_ = std::move(ground);
}

template <typename Loaded>
void JobFileCommands::load(const QString& path, std::function<Loaded(const Cancellation&)> read,
                           std::function<void(Loaded&)> take)
{
    tasks_.start<Loaded>(QStringLiteral("正在读取“%1”……").arg(QFileInfo(path).fileName()), std::move(read),
                         std::move(take), [this, path] {
                             messages_.showError(openFailedText(path, QStringLiteral("内存不足，未能读取。")));
                         });
}

void JobFileCommands::noteGroundOutside()
{
    const VerticalAlignment* alignment = document_.solution()->alignment.get();
    if (!alignment)
        return;
    const std::string note =
        groundOutsideNote(document_.job().ground, alignment->startChainage(), alignment->endChainage());
    if (!note.empty())
        messages_.showNote(QString::fromStdString(note));
}

QString JobFileCommands::displayName() const
{
    return path_.isEmpty() ? QStringLiteral("未命名") : QFileInfo(path_).fileName();
}

FileChoice JobFileCommands::choice(const QString& caption, const QStringList& filters) const
{
    FileChoice choice;
    choice.caption = caption;
    choice.folder = startFolder(path_, lastFolder_);
    choice.filters = filters;
    return choice;
}

bool JobFileCommands::maybeSave()
{
    if (!document_.isModified())
        return true;
    switch (prompt_.askToSave(displayName())) {
    case SaveChangesPrompt::Answer::Save: return save();
    case SaveChangesPrompt::Answer::Discard: return true;
    case SaveChangesPrompt::Answer::Cancel: break;
    }
    return false;
}

bool JobFileCommands::newJob(const std::vector<AlignmentPoint>& points, const JobSettings& settings)
{
    if (!maybeSave())
        return false;
    tasks_.cancel();
    Job job;
    job.points = points;
    job.settings = settings;
    document_.replaceJob(std::move(job));
    path_.clear();
    groundUnreadIn_.clear();
    offeredName_.clear();
    projectFile_ = false;
    emit fileChanged();
    return true;
}

bool JobFileCommands::open()
{
    if (!maybeSave())
        return false;
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("打开纵断面"), kAlignmentOpenFilters));
    return !path.isEmpty() && openPath(path, document_.job().settings);
}

bool JobFileCommands::openPath(const QString& path, const JobSettings& settings)
{
    lastFolder_ = QFileInfo(path).absolutePath();
    if (!alignmentFormatOf(path)) {
        messages_.showError(openFailedText(
            path, QStringLiteral("只能打开项目文件或 LandXML（.xml）、CSV（.csv、.txt）纵断面文件。")));
        emit opened(false);
        return false;
    }
    // The file is read and its solution built off the window's thread.
    struct Read {
        LoadedJob loaded;
        std::shared_ptr<const JobSolution> solution;
    };
    const JobReader read = readProject_;
    load<Read>(
        path,
        [read, path, settings](const Cancellation& cancel) {
            Read r{read(path), nullptr};
            if (!r.loaded.hasSettings)
                r.loaded.project.settings = settings;
            if (r.loaded.errors.isEmpty() && !cancel.cancelled())
                r.solution = buildSolution(r.loaded.project);
            return r;
        },
        [this, path](Read& r) { opening(path, r.loaded, std::move(r.solution)); });
    return true;
}

void JobFileCommands::opening(const QString& path, LoadedJob& loaded, std::shared_ptr<const JobSolution> solution)
{
    if (!loaded.errors.isEmpty()) {
        messages_.showError(openFailedText(path, reasons(loaded.errors)));
        emit opened(false);
        return;
    }
    document_.replaceJob(std::move(loaded.project), std::move(solution));
    path_ = QFileInfo(path).absoluteFilePath();
    groundUnreadIn_ = loaded.groundErrors.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    projectFile_ = loaded.hasSettings && loaded.notKept.isEmpty();
    // A job opened from another file is saved to a project file of its own,
    // offered under the same name.
    offeredName_ = projectFile_ ? QString() : QFileInfo(path).completeBaseName() + QStringLiteral(".xml");
    emit fileChanged();
    if (!loaded.notKept.isEmpty())
        messages_.showNote(QStringLiteral("此项目文件由较新版本的程序保存，本版本不能保留其中的以下部分：\n%1\n\n"
                                          "保存时将另存为新的项目文件，不会覆盖原文件。")
                               .arg(reasons(loaded.notKept)));
    if (!loaded.groundErrors.isEmpty())
        messages_.showNote(
            QStringLiteral("文件中的地面线无法读取，已打开的纵断面不带地面线：\n%1").arg(reasons(loaded.groundErrors)));
    noteGroundOutside();
    emit opened(true);
}

void JobFileCommands::reportSaveFailure(const QString& path, const QString& reason)
{
    messages_.showError(saveFailedText(path, reason));
}

bool JobFileCommands::writeBytes(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (writeFileAtomically(path, bytes, &error))
        return true;
    reportSaveFailure(path, error);
    return false;
}

bool JobFileCommands::save()
{
    return path_.isEmpty() || !projectFile_ ? saveAs() : saveTo(path_);
}

QString JobFileCommands::askSavePath(const FileChoice& offered, const QStringList& filters, QString* folder)
{
    QString filter;
    const QString typed = dialog_.chooseFileToSave(offered, &filter);
    if (typed.isEmpty())
        return {};
    *folder = QFileInfo(typed).absolutePath();
    const QString path = savePathFor(typed, filter.isEmpty() ? filters.front() : filter, filters);
    // The dialog asked about the name as typed; what is written is asked about too.
    if (path != typed && QFileInfo::exists(path) && !dialog_.confirmReplace(path))
        return {};
    return path;
}

QString JobFileCommands::chooseSavePath(const QString& caption, const QStringList& filters, const QString& offeredName)
{
    FileChoice offered = choice(caption, filters);
    offered.fileName = offeredName;
    return askSavePath(offered, filters, &lastFolder_);
}

QString JobFileCommands::chooseExportPath(const QString& caption, const QStringList& filters, const QString& what)
{
    FileChoice offered = choice(caption, filters);
    if (!exportFolder_.isEmpty())
        offered.folder = exportFolder_;
    const QString job = path_.isEmpty() ? displayName() : QFileInfo(path_).completeBaseName();
    offered.fileName = savePathFor(job + QLatin1Char('_') + what, filters.front(), filters);
    return askSavePath(offered, filters, &exportFolder_);
}

bool JobFileCommands::saveAs()
{
    const QString path = chooseSavePath(QStringLiteral("另存为项目文件"), kProjectFilters, offeredName_);
    return !path.isEmpty() && saveTo(path);
}

bool JobFileCommands::refuseIncomplete(const QString& path)
{
    const JobSolution& solution = *document_.solution();
    if (!solution.unread.empty()) {
        reportSaveFailure(path, QString::fromStdString(solution.problems.front().message));
        return true;
    }
    if (!solution.chainBreakProblems.empty()) {
        reportSaveFailure(path, QStringLiteral("断链有误：") + QString::fromStdString(solution.chainBreakProblems.front()));
        return true;
    }
    return false;
}

// A job whose figures all read is kept as it is, problems and all, so that
// work in progress is never lost; they are named again when it is opened.
bool JobFileCommands::saveTo(const QString& path)
{
    if (refuseIncomplete(path))
        return false;
    // A file whose ground line could not be read is not written over without it.
    if (!groundUnreadIn_.isEmpty() && QFileInfo(path).canonicalFilePath() == groundUnreadIn_) {
        if (const QString lost = partLostFrom(QFileInfo(path).fileName(), true, document_.job().ground); !lost.isEmpty()) {
            reportSaveFailure(path, lost + QStringLiteral("。请先导入地面线，或另存为其他文件。"));
            return false;
        }
    }
    QString error;
    if (!saveJob(path, document_.job(), &error)) {
        reportSaveFailure(path, error);
        return false;
    }
    document_.markSaved();
    path_ = QFileInfo(path).absoluteFilePath();
    projectFile_ = true;
    offeredName_.clear();
    emit fileChanged();
    return true;
}

bool JobFileCommands::importGround()
{
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("导入地面线"), kGroundFilters));
    if (path.isEmpty())
        return false;
    lastFolder_ = QFileInfo(path).absolutePath();
    const GroundReader read = readGround_;
    load<LoadedGround>(
        path, [read, path](const Cancellation&) { return read(path); },
        [this, path](LoadedGround& loaded) {
            if (!loaded.errors.isEmpty()) {
                messages_.showError(
                    QStringLiteral("无法导入地面线：\n%1\n\n原因：%2").arg(shownPath(path), reasons(loaded.errors)));
                return;
            }
            document_.setGround(QStringLiteral("导入地面线"), std::move(loaded.ground));
            noteGroundOutside();
        });
    return true;
}

bool JobFileCommands::importRouteFeatures()
{
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("导入控制点与构造物"), kRouteFeatureOpenFilters));
    if (path.isEmpty())
        return false;
    lastFolder_ = QFileInfo(path).absolutePath();
    load<LoadedRouteFeatures>(
        path, [path](const Cancellation&) { return loadRouteFeatures(path); },
        [this, path](LoadedRouteFeatures& loaded) {
            if (!loaded.errors.isEmpty()) {
                messages_.showError(QStringLiteral("无法导入控制点与构造物：\n%1\n\n原因：%2")
                                        .arg(shownPath(path), reasons(loaded.errors)));
                return;
            }
            document_.spliceFeatures(QStringLiteral("导入控制点与构造物"), 0, document_.job().features.size(),
                                     std::move(loaded.features));
        });
    return true;
}

bool JobFileCommands::importChainBreaks()
{
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("导入断链"), kChainBreakFilters));
    if (path.isEmpty())
        return false;
    lastFolder_ = QFileInfo(path).absolutePath();
    load<LoadedChainBreaks>(
        path, [path](const Cancellation&) { return loadChainBreaks(path); },
        [this, path](LoadedChainBreaks& loaded) {
            if (!loaded.errors.isEmpty()) {
                messages_.showError(
                    QStringLiteral("无法导入断链：\n%1\n\n原因：%2").arg(shownPath(path), reasons(loaded.errors)));
                return;
            }
            document_.setChainBreaks(QStringLiteral("导入断链"), std::move(loaded.breaks));
        });
    return true;
}

bool JobFileCommands::importPlan()
{
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("导入平面线形"), kPlanFilters));
    if (path.isEmpty())
        return false;
    lastFolder_ = QFileInfo(path).absolutePath();
    load<LoadedPlan>(
        path, [path](const Cancellation&) { return loadPlanFile(path); },
        [this, path](LoadedPlan& loaded) {
            if (!loaded.errors.isEmpty()) {
                messages_.showError(
                    QStringLiteral("无法导入平面线形：\n%1\n\n原因：%2").arg(shownPath(path), reasons(loaded.errors)));
                return;
            }
            document_.setPlan(QStringLiteral("导入平面线形"), std::move(loaded.plan));
        });
    return true;
}

}  // namespace talvenor
