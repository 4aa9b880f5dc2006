#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "calc/cancellation.h"
#include "calc/job.h"
#include "calc/job_solution.h"
#include "calc/report_tables.h"
#include "files/alignment_files.h"
#include "files/job_files.h"
#include "ui/dialogs.h"

namespace talvenor {

class BackgroundTasks;
class JobDocument;
class MessageBox;
class SaveChangesPrompt;
class SheetSet;
struct ProfileReport;

// The file commands of the job a document holds: the job is kept as one
// project file (保存, 另存为, 打开); an alignment CSV or a plain LandXML file
// opens too, and 保存 then asks for a project file, so that the whole job is
// kept and a file made elsewhere is never overwritten with more than it
// held; so does a project file of a newer format than this version keeps.
// The current file changes only when a command succeeds; a cancelled
// dialog changes nothing; a failure is reported naming the file and the
// reason, and leaves every file as it was. Files are read, and the job's
// solution built, off the window's thread (BackgroundTasks); a cancelled
// read changes nothing. A file's ground line that cannot be read, or that
// lies wholly outside the profile, is told in a note.
class JobFileCommands : public QObject {
    Q_OBJECT
public:
    // Everything given must outlive the commands.
    JobFileCommands(JobDocument& document, BackgroundTasks& tasks, FileDialog& dialog, SaveChangesPrompt& prompt,
                    MessageBox& messages, QObject* parent = nullptr);
    ~JobFileCommands() override;

    QString filePath() const { return path_; }
    // Whether 保存 writes the current file: a project file opened or saved here.
    bool isProjectFile() const { return projectFile_; }
    // The file name, or 未命名 before the job has one.
    QString displayName() const;

    // The readers of project (and alignment) files and of ground files
    // (stand-ins in tests); they run off the window's thread.
    using JobReader = std::function<LoadedJob(const QString& path)>;
    using GroundReader = std::function<LoadedGround(const QString& path)>;
    void setReaders(JobReader project, GroundReader ground);

    // Asks about unsaved changes first; false when the user cancelled.
    bool maybeSave();
    // A new, unnamed job with these points and settings (after maybeSave).
    bool newJob(const std::vector<AlignmentPoint>& points, const JobSettings& settings);
    // Asks for a file and starts reading it; false when nothing was started.
    bool open();
    // Starts reading a file without asking about unsaved changes (the
    // program's file argument): a project file with everything in it, or
    // the points (and a LandXML file's ground line) of another file, with
    // `settings` for the rest. `opened` tells when it is open (or failed).
    bool openPath(const QString& path, const JobSettings& settings);
    bool save();
    bool saveAs();
    // Undoable imports (once read): a ground line, the route features, the chain breaks.
    bool importGround();
    bool importRouteFeatures();
    bool importChainBreaks();
    // The route in plan from a plan CSV, LandXML or project file (one undo step).
    bool importPlan();
    bool exportRouteFeatures();
    bool exportChainBreaks();
    // The points as CSV; the current file stays what it is.
    bool exportPoints();
    bool exportTable(const ReportTable& table, const QString& caption, const QString& sheetName);
    // A table given row by row (a long one, formatted as it is written).
    bool exportTable(const ReportRows& table, const QString& caption, const QString& sheetName);
    bool exportLandXml();
    // Lays the report out as a PDF (its sheets on their paper, its tables
    // on A4) and saves it like every other file.
    bool exportPdf(const ProfileReport& report);
    // Writes the profile sheets as a DXF file, saved like every other file.
    bool exportDxf(const SheetSet& sheets);

    // Where exports are saved: the folder the last one went to, kept apart
    // from where files are opened and saved (the window keeps it between
    // sessions); empty until the first.
    QString exportFolder() const { return exportFolder_; }
    void setExportFolder(const QString& folder) { exportFolder_ = folder; }

    static const QStringList kAlignmentOpenFilters;
    static const QStringList kProjectFilters;
    static const QStringList kPointsExportFilters;
    static const QStringList kGroundFilters;
    static const QStringList kRouteFeatureOpenFilters;
    static const QStringList kRouteFeatureSaveFilters;
    static const QStringList kChainBreakFilters;
    static const QStringList kPlanFilters;
    static const QStringList kTableFilters;
    static const QStringList kLandXmlFilters;
    static const QStringList kPdfFilters;
    static const QStringList kDxfFilters;

signals:
    void fileChanged();  // the current file (and so the title) changed
    // A file asked for was read and opened (true) or not (false).
    void opened(bool ok);

private:
    FileChoice choice(const QString& caption, const QStringList& filters) const;
    bool saveTo(const QString& path);
    bool writeBytes(const QString& path, const QByteArray& bytes);
    void reportSaveFailure(const QString& path, const QString& reason);
    // The save dialog's answer as savePathFor() makes it, asking again before
    // replacing a file the dialog did not ask about; its folder kept in `folder`.
    QString askSavePath(const FileChoice& offered, const QStringList& filters, QString* folder);
    QString chooseSavePath(const QString& caption, const QStringList& filters, const QString& offeredName = {});
    // Reads off the window's thread; `take` gets what was read unless the
    // read was cancelled or failed (told).
    template <typename Loaded>
    void load(const QString& path, std::function<Loaded(const Cancellation&)> read, std::function<void(Loaded&)> take);
    void opening(const QString& path, LoadedJob& loaded, std::shared_ptr<const JobSolution> solution);
    void noteGroundOutside();
    // An export's file: offered in the export folder, named after the job
    // and `what` ("G320改线_逐桩高程表.csv").
    QString chooseExportPath(const QString& caption, const QStringList& filters, const QString& what);
    // Refuses (saying why) when the points or chain breaks have a problem.
    bool refuseIncomplete(const QString& path);

    JobDocument& document_;
    BackgroundTasks& tasks_;
    FileDialog& dialog_;
    SaveChangesPrompt& prompt_;
    MessageBox& messages_;
    QString path_;
    // The file the job was opened from when its ground line could not be
    // read: 保存 does not write over it without a ground line.
    bool projectFile_ = false;
    QString offeredName_;     // the name 保存 offers for a job opened from another file
    QString groundUnreadIn_;  // the file opened whose ground line could not be read, which 保存 must not drop
    QString lastFolder_;
    JobReader readProject_;
    GroundReader readGround_;
    QString exportFolder_;
};

// The path a save dialog's answer writes to: the name as typed when its
// suffix is one of the dialog's filters' (the format follows it, whichever
// filter is chosen), else the name with the chosen filter's ("名称 (*.csv)")
// suffix added.
QString savePathFor(const QString& typed, const QString& chosenFilter, const QStringList& filters);

}  // namespace talvenor
