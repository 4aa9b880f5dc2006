#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <vector>

#include "calc/job.h"
#include "calc/report_tables.h"
#include "calc/station_table.h"
#include "files/alignment_files.h"
#include "files/job_files.h"
#include "ui/background_loader.h"
#include "ui/dialogs.h"
#include "ui/profile/points_model.h"
#include "ui/profile/route_features_model.h"

namespace talvenor {

class MessageBox;
class SaveChangesPrompt;
class SheetSet;
struct ProfileReport;

// The design job being edited and its file commands: the points, the ground
// line and the route features with one undo history, the job's settings, the
// current file. The job is kept as one project file (保存, 另存为, 打开); an
// alignment CSV or a plain LandXML file opens too, and 保存 then asks for a
// project file, so that the whole job is kept and a file made elsewhere is
// never overwritten with more than it held. The job counts as modified after
// any change of its points, ground line, features or settings. The current
// file changes only when a command succeeds; a cancelled dialog changes
// nothing; a failure is reported naming the file and the reason, and leaves
// every file as it was. Files are read off the window's thread
// (BackgroundLoader); a cancelled read changes nothing either. A file's
// ground line that cannot be read, or that lies wholly outside the profile,
// is told in a note.
class ProfileDocument : public QObject {
    Q_OBJECT
public:
    // The dialogs must outlive the document.
    ProfileDocument(FileDialog& dialog, SaveChangesPrompt& prompt, MessageBox& messages,
                    QObject* parent = nullptr);
    ~ProfileDocument() override;

    QUndoStack& undoStack() { return undoStack_; }
    PointsModel& points() { return points_; }
    const PointsModel& points() const { return points_; }
    RouteFeaturesModel& features() { return features_; }
    const RouteFeaturesModel& features() const { return features_; }
    const GroundLine& ground() const { return ground_; }
    const JobSettings& settings() const { return settings_; }
    // The settings as the window has them now; a change from those last
    // opened or saved marks the job modified.
    void setSettings(const JobSettings& settings);
    // The settings a job starts with before anything is changed (the
    // window's, when it opens).
    void startWithSettings(const JobSettings& settings);
    QString filePath() const { return path_; }
    // Whether 保存 writes the current file: a project file opened or saved here.
    bool isProjectFile() const { return projectFile_; }
    // The file name, or 未命名 before the profile has one.
    QString displayName() const;
    bool isModified() const { return !undoStack_.isClean() || settings_ != savedSettings_; }
    // While a file is read: the window must not close under it.
    bool isBusy() const { return loader_.busy(); }

    // The indicator shown while a file is read; none shows nothing.
    void setLoadProgress(LoadProgress* progress) { loader_.setProgress(progress); }
    // The readers of project (and alignment) files and of ground files
    // (stand-ins in tests); they run off the window's thread.
    using JobReader = std::function<LoadedJob(const QString& path)>;
    using GroundReader = std::function<LoadedGround(const QString& path)>;
    void setReaders(JobReader project, GroundReader ground);

    // Asks about unsaved changes first; false when the user cancelled.
    bool maybeSave();
    // A new, unnamed job with these points and the current settings (after maybeSave).
    bool newProfile(const std::vector<AlignmentPoint>& points);
    bool open();
    // Opens without asking about unsaved changes (the program's file argument):
    // a project file with everything in it, or the points (and a LandXML
    // file's ground line) of another file, keeping the current settings.
    bool openPath(const QString& path);
    bool save();
    bool saveAs();
    // Undoable imports: a ground line, the route features (replacing them).
    bool importGround();
    bool importRouteFeatures();
    bool exportRouteFeatures();
    // The points as CSV; the current file stays what it is.
    bool exportPoints();
    bool exportTable(const ReportTable& table, const QString& caption, const QString& sheetName);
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
    static const QStringList kTableFilters;
    static const QStringList kLandXmlFilters;
    static const QStringList kPdfFilters;
    static const QStringList kDxfFilters;

signals:
    void fileChanged();    // the current file (and so the title) changed
    void groundChanged();
    // A job with its own settings was opened: the window shows them.
    void settingsLoaded();
    void modificationChanged(bool modified);

private:
    void noteModification();
    void replaceGround(GroundLine ground, const QString& text);
    FileChoice choice(const QString& caption, const QStringList& filters) const;
    bool saveTo(const QString& path);
    bool writeBytes(const QString& path, const QByteArray& bytes);
    void reportSaveFailure(const QString& path, const QString& reason);
    // The save dialog's answer as savePathFor() makes it, asking again before
    // replacing a file the dialog did not ask about; its folder kept in `folder`.
    QString askSavePath(const FileChoice& offered, const QStringList& filters, QString* folder);
    QString chooseSavePath(const QString& caption, const QStringList& filters);
    // Reads off the window's thread; nothing when cancelled or failed (told).
    template <typename Loaded>
    std::optional<Loaded> load(const QString& path, std::function<Loaded()> read);
    void noteGroundOutside();
    // An export's file: offered in the export folder, named after the job
    // and `what` ("G320改线_逐桩高程表.csv").
    QString chooseExportPath(const QString& caption, const QStringList& filters, const QString& what);

    FileDialog& dialog_;
    SaveChangesPrompt& prompt_;
    MessageBox& messages_;
    QUndoStack undoStack_;
    PointsModel points_;
    RouteFeaturesModel features_;
    GroundLine ground_;
    JobSettings settings_;
    JobSettings savedSettings_;
    bool modified_ = false;  // as last announced
    QString path_;
    // The file the job was opened from when its ground line could not be
    // read: 保存 does not write over it without a ground line.
    QString groundUnreadIn_;
    bool projectFile_ = false;
    QString lastFolder_;
    JobReader readProject_;
    GroundReader readGround_;
    BackgroundLoader loader_;
    QString exportFolder_;
};

// The path a save dialog's answer writes to: the name as typed when its
// suffix is one of the dialog's filters' (the format follows it, whichever
// filter is chosen), else the name with the chosen filter's ("名称 (*.csv)")
// suffix added.
QString savePathFor(const QString& typed, const QString& chosenFilter, const QStringList& filters);

}  // namespace talvenor
