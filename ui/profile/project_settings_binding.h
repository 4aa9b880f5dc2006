#pragma once

#include <QObject>

#include "calc/job.h"

class QComboBox;

namespace talvenor {

class ProfileDocument;
class ProfileTables;

// Keeps a job's settings and the window's controls for them in step: the
// design speed, the station interval, the earthwork template and the
// drawing's vertical exaggeration. A change made in the window goes to the
// document (and so marks the job modified); a job opened with its own
// settings shows them. A setting the controls cannot show (an exaggeration
// the drawing does not offer) stays as the job has it.
class ProjectSettingsBinding : public QObject {
    Q_OBJECT
public:
    // Everything given must outlive the binding.
    ProjectSettingsBinding(ProfileDocument& document, ProfileTables& tables, QComboBox& exaggeration,
                           QObject* parent = nullptr);

    // The document's settings with what the controls show now.
    JobSettings fromControls() const;
    // Shows settings in the controls, taking nothing back from them.
    void show(const JobSettings& settings);

private:
    void take();

    ProfileDocument& document_;
    ProfileTables& tables_;
    QComboBox& exaggeration_;
    bool showing_ = false;
};

}  // namespace talvenor
