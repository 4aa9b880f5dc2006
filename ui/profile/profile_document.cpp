#include "ui/profile/profile_document.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QUndoCommand>

#include <functional>

#include "calc/ground_coverage.h"
#include "files/alignment_csv.h"
#include "files/alignment_files.h"
#include "files/file_io.h"
#include "files/landxml.h"
#include "files/job_files.h"
#include "files/sheet_dxf.h"
#include "files/table_export.h"
#include "ui/dialogs.h"
#include "ui/file_paths.h"
#include "ui/profile/profile_report.h"

namespace talvenor {
namespace {

// The readers' lists stop at kMaxListedProblems, with the count of the rest.
QString reasons(const QStringList& errors) { return errors.join(QLatin1Char('\n')); }

// An undoable change of something the document holds whole (the ground
// line): the value is exchanged with the one kept here, both ways.
template <class Value>
class ExchangeCommand : public QUndoCommand {
public:
    ExchangeCommand(const QString& text, Value value, std::function<void(Value&)> exchange)
        : QUndoCommand(text), value_(std::move(value)), exchange_(std::move(exchange))
    {
    }
    void redo() override { exchange_(value_); }
    void undo() override { exchange_(value_); }

private:
    Value value_;
    std::function<void(Value&)> exchange_;
};

QStringList suffixesOf(const QString& filter)
{
    QStringList suffixes;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    for (auto it = pattern.globalMatch(filter); it.hasNext();)
        suffixes << it.next().captured(1).toLower();
    return suffixes;
}

}  // namespace

const QStringList ProfileDocument::kAlignmentOpenFilters{
    QStringLiteral("项目与纵断面文件 (*.xml *.csv *.txt)"), QStringLiteral("项目文件或 LandXML 文件 (*.xml)"),
    QStringLiteral("CSV 文件 (*.csv *.txt)"), QStringLiteral("所有文件 (*)")};
const QStringList ProfileDocument::kProjectFilters{QStringLiteral("纵断面项目文件 (*.xml)")};
const QStringList ProfileDocument::kPointsExportFilters{QStringLiteral("CSV 文件 (*.csv)")};
const QStringList ProfileDocument::kGroundFilters{QStringLiteral("地面线文件 (*.csv *.txt *.xml)"),
                                                  QStringLiteral("所有文件 (*)")};
const QStringList ProfileDocument::kRouteFeatureOpenFilters{QStringLiteral("控制点与构造物文件 (*.csv *.txt *.xml)"),
                                                            QStringLiteral("所有文件 (*)")};
const QStringList ProfileDocument::kRouteFeatureSaveFilters{QStringLiteral("CSV 文件 (*.csv)")};
const QStringList ProfileDocument::kTableFilters{QStringLiteral("CSV 文件 (*.csv)"),
                                                 QStringLiteral("Excel 工作簿 (*.xlsx)")};
const QStringList ProfileDocument::kLandXmlFilters{QStringLiteral("LandXML 文件 (*.xml)")};
const QStringList ProfileDocument::kPdfFilters{QStringLiteral("PDF 文件 (*.pdf)")};
const QStringList ProfileDocument::kDxfFilters{QStringLiteral("DXF 文件 (*.dxf)")};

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

ProfileDocument::ProfileDocument(FileDialog& dialog, SaveChangesPrompt& prompt, MessageBox& messages,
                                 QObject* parent)
    : QObject(parent), dialog_(dialog), prompt_(prompt), messages_(messages), points_(undoStack_),
      features_(undoStack_), readProject_(loadJob), readGround_(loadGroundFile)
{
    connect(&undoStack_, &QUndoStack::cleanChanged, this, &ProfileDocument::noteModification);
}

void ProfileDocument::setReaders(JobReader project, GroundReader ground)
{
    readProject_ = std::move(project);
    readGround_ = std::move(ground);
}

template <typename Loaded>
std::optional<Loaded> ProfileDocument::load(const QString& path, std::function<Loaded()> read)
{
    BackgroundLoader::Outcome outcome = BackgroundLoader::Outcome::Done;
    std::optional<Loaded> loaded =
        loader_.run(QStringLiteral("正在读取“%1”……").arg(QFileInfo(path).fileName()), std::move(read), &outcome);
    if (outcome == BackgroundLoader::Outcome::Failed)
        messages_.showError(openFailedText(path, QStringLiteral("内存不足，未能读取。")));
    return loaded;
}

void ProfileDocument::noteGroundOutside()
{
    const VerticalAlignment* alignment = points_.alignment();
    if (!alignment)
        return;
    const std::string note = groundOutsideNote(ground_, alignment->startChainage(), alignment->endChainage());
    if (!note.empty())
        messages_.showNote(QString::fromStdString(note));
}

ProfileDocument::~ProfileDocument()
{
    undoStack_.clear();  // its commands refer to the model
}

void ProfileDocument::noteModification()
{
    if (isModified() != modified_) {
        modified_ = isModified();
        emit modificationChanged(modified_);
    }
}

void ProfileDocument::setSettings(const JobSettings& settings)
{
    if (settings == settings_)
        return;
    settings_ = settings;
    noteModification();
}

void ProfileDocument::startWithSettings(const JobSettings& settings)
{
    settings_ = savedSettings_ = settings;
    noteModification();
}

void ProfileDocument::replaceGround(GroundLine ground, const QString& text)
{
    undoStack_.push(new ExchangeCommand<GroundLine>(text, std::move(ground), [this](GroundLine& other) {
        std::swap(ground_, other);
        emit groundChanged();
    }));
}

QString ProfileDocument::displayName() const
{
    return path_.isEmpty() ? QStringLiteral("未命名") : QFileInfo(path_).fileName();
}

FileChoice ProfileDocument::choice(const QString& caption, const QStringList& filters) const
{
    FileChoice choice;
    choice.caption = caption;
    choice.folder = startFolder(path_, lastFolder_);
    choice.filters = filters;
    return choice;
}

bool ProfileDocument::maybeSave()
{
    if (!isModified())
        return true;
    switch (prompt_.askToSave(displayName())) {
    case SaveChangesPrompt::Answer::Save: return save();
    case SaveChangesPrompt::Answer::Discard: return true;
    case SaveChangesPrompt::Answer::Cancel: break;
    }
    return false;
}

bool ProfileDocument::newProfile(const std::vector<AlignmentPoint>& points)
{
    if (!maybeSave())
        return false;
    undoStack_.clear();
    ground_ = {};
    emit groundChanged();
    points_.setPoints(points);
    features_.setFeatures({});
    savedSettings_ = settings_;
    path_.clear();
    groundUnreadIn_.clear();
    projectFile_ = false;
    emit fileChanged();
    noteModification();
    return true;
}

bool ProfileDocument::open()
{
    if (!maybeSave())
        return false;
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("打开纵断面"), kAlignmentOpenFilters));
    return !path.isEmpty() && openPath(path);
}

bool ProfileDocument::openPath(const QString& path)
{
    lastFolder_ = QFileInfo(path).absolutePath();
    if (!alignmentFormatOf(path)) {
        messages_.showError(openFailedText(
            path, QStringLiteral("只能打开项目文件或 LandXML（.xml）、CSV（.csv、.txt）纵断面文件。")));
        return false;
    }
    const JobReader read = readProject_;
    std::optional<LoadedJob> loadedFile = load<LoadedJob>(path, [read, path] { return read(path); });
    if (!loadedFile)
        return false;
    LoadedJob& loaded = *loadedFile;
    if (!loaded.errors.isEmpty()) {
        messages_.showError(openFailedText(path, reasons(loaded.errors)));
        return false;
    }
    undoStack_.clear();
    // The settings first and the points last, so that the tables are built
    // for the new points once with everything else in place.
    if (loaded.hasSettings) {
        settings_ = loaded.project.settings;
        emit settingsLoaded();
    }
    savedSettings_ = settings_;
    ground_ = std::move(loaded.project.ground);
    emit groundChanged();
    features_.setFeatures(std::move(loaded.project.features));
    points_.setPoints(loaded.project.points);
    path_ = QFileInfo(path).absoluteFilePath();
    groundUnreadIn_ = loaded.groundErrors.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    projectFile_ = loaded.hasSettings;
    emit fileChanged();
    noteModification();
    if (!loaded.groundErrors.isEmpty())
        messages_.showNote(
            QStringLiteral("文件中的地面线无法读取，已打开的纵断面不带地面线：\n%1").arg(reasons(loaded.groundErrors)));
    noteGroundOutside();
    return true;
}

void ProfileDocument::reportSaveFailure(const QString& path, const QString& reason)
{
    messages_.showError(saveFailedText(path, reason));
}

bool ProfileDocument::writeBytes(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (writeFileAtomically(path, bytes, &error))
        return true;
    reportSaveFailure(path, error);
    return false;
}

bool ProfileDocument::save()
{
    return path_.isEmpty() || !projectFile_ ? saveAs() : saveTo(path_);
}

QString ProfileDocument::askSavePath(const FileChoice& offered, const QStringList& filters, QString* folder)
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

QString ProfileDocument::chooseSavePath(const QString& caption, const QStringList& filters)
{
    return askSavePath(choice(caption, filters), filters, &lastFolder_);
}

QString ProfileDocument::chooseExportPath(const QString& caption, const QStringList& filters, const QString& what)
{
    FileChoice offered = choice(caption, filters);
    if (!exportFolder_.isEmpty())
        offered.folder = exportFolder_;
    const QString job = path_.isEmpty() ? displayName() : QFileInfo(path_).completeBaseName();
    offered.fileName = savePathFor(job + QLatin1Char('_') + what, filters.front(), filters);
    return askSavePath(offered, filters, &exportFolder_);
}

bool ProfileDocument::saveAs()
{
    const QString path = chooseSavePath(QStringLiteral("另存为项目文件"), kProjectFilters);
    return !path.isEmpty() && saveTo(path);
}

// A job whose points all read is kept as it is, problems and all, so that
// work in progress is never lost; they are named again when it is opened.
bool ProfileDocument::saveTo(const QString& path)
{
    const auto points = points_.points();
    if (!points) {
        reportSaveFailure(path, points_.problemText());
        return false;
    }
    // A file whose ground line could not be read is not written over without it.
    if (!groundUnreadIn_.isEmpty() && QFileInfo(path).canonicalFilePath() == groundUnreadIn_) {
        if (const QString lost = partLostFrom(QFileInfo(path).fileName(), true, ground_); !lost.isEmpty()) {
            reportSaveFailure(path, lost + QStringLiteral("。请先导入地面线，或另存为其他文件。"));
            return false;
        }
    }
    QString error;
    if (!saveJob(path, Job{*points, ground_, features_.features(), settings_}, &error)) {
        reportSaveFailure(path, error);
        return false;
    }
    undoStack_.setClean();
    savedSettings_ = settings_;
    path_ = QFileInfo(path).absoluteFilePath();
    projectFile_ = true;
    emit fileChanged();
    noteModification();
    return true;
}

bool ProfileDocument::exportPoints()
{
    const QString path = chooseExportPath(QStringLiteral("导出变坡点"), kPointsExportFilters, QStringLiteral("变坡点"));
    if (path.isEmpty())
        return false;
    const auto points = points_.points();
    if (!points) {
        reportSaveFailure(path, points_.problemText());
        return false;
    }
    QString error;
    if (saveAlignmentFile(path, *points, &error))
        return true;
    reportSaveFailure(path, error);
    return false;
}

bool ProfileDocument::importGround()
{
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("导入地面线"), kGroundFilters));
    if (path.isEmpty())
        return false;
    lastFolder_ = QFileInfo(path).absolutePath();
    const GroundReader read = readGround_;
    std::optional<LoadedGround> loaded = load<LoadedGround>(path, [read, path] { return read(path); });
    if (!loaded)
        return false;
    if (!loaded->errors.isEmpty()) {
        messages_.showError(QStringLiteral("无法导入地面线：\n%1\n\n原因：%2").arg(shownPath(path), reasons(loaded->errors)));
        return false;
    }
    replaceGround(std::move(loaded->ground), QStringLiteral("导入地面线"));
    noteGroundOutside();
    return true;
}

bool ProfileDocument::importRouteFeatures()
{
    const QString path = dialog_.chooseFileToOpen(choice(QStringLiteral("导入控制点与构造物"), kRouteFeatureOpenFilters));
    if (path.isEmpty())
        return false;
    lastFolder_ = QFileInfo(path).absolutePath();
    std::optional<LoadedRouteFeatures> loaded =
        load<LoadedRouteFeatures>(path, [path] { return loadRouteFeatures(path); });
    if (!loaded)
        return false;
    if (!loaded->errors.isEmpty()) {
        messages_.showError(
            QStringLiteral("无法导入控制点与构造物：\n%1\n\n原因：%2").arg(shownPath(path), reasons(loaded->errors)));
        return false;
    }
    features_.replaceAll(std::move(loaded->features), QStringLiteral("导入控制点与构造物"));
    return true;
}

bool ProfileDocument::exportRouteFeatures()
{
    const QString path = chooseExportPath(QStringLiteral("导出控制点与构造物"), kRouteFeatureSaveFilters,
                                          QStringLiteral("控制点与构造物"));
    if (path.isEmpty())
        return false;
    QString error;
    if (saveRouteFeatures(path, features_.features(), &error))
        return true;
    reportSaveFailure(path, error);
    return false;
}

bool ProfileDocument::exportTable(const ReportTable& table, const QString& caption, const QString& sheetName)
{
    const QString path = chooseExportPath(caption, kTableFilters, sheetName);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0) {
        QString error;
        if (writeTableXlsx(table, sheetName, path, &error))
            return true;
        reportSaveFailure(path, error);
        return false;
    }
    return writeBytes(path, tableCsv(table, true));
}

bool ProfileDocument::exportLandXml()
{
    const VerticalAlignment* alignment = points_.alignment();
    const QString path = chooseExportPath(QStringLiteral("导出 LandXML"), kLandXmlFilters, QStringLiteral("纵断面"));
    if (path.isEmpty())
        return false;
    if (!alignment) {
        reportSaveFailure(path, QStringLiteral("纵断面有错误：") + points_.problemText());
        return false;
    }
    const QString name = path_.isEmpty() ? QFileInfo(path).completeBaseName() : QFileInfo(path_).completeBaseName();
    return writeBytes(path, writeLandXml(*alignment, name));
}

bool ProfileDocument::exportPdf(const ProfileReport& report)
{
    const QString path = chooseExportPath(QStringLiteral("导出 PDF"), kPdfFilters, QStringLiteral("纵断面图"));
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setTitle(displayName());
        writer.setCreator(QStringLiteral("Talvenor"));
        if (paintProfileReport(writer, report) == 0) {
            reportSaveFailure(path, QStringLiteral("没有可输出的内容。"));
            return false;
        }
    }
    return writeBytes(path, bytes);
}

bool ProfileDocument::exportDxf(const SheetSet& sheets)
{
    const QString path = chooseExportPath(QStringLiteral("导出 DXF"), kDxfFilters, QStringLiteral("纵断面图"));
    if (path.isEmpty())
        return false;
    QString error;
    const QByteArray bytes = sheetsDxf(sheets, &error);
    if (bytes.isEmpty()) {
        reportSaveFailure(path, error);
        return false;
    }
    return writeBytes(path, bytes);
}

}  // namespace talvenor
