#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <optional>

#include "calc/job_solution.h"

namespace talvenor {

class JobDocument;

// The job's chain breaks (断链) as the designer edits them: 断前桩号 and
// 断后桩号 typed, with 类型 (长链 or 短链), 长度 and 连续里程 (where the break
// lies along the line) beside them and a 说明, one break a row, from the
// solution shown. A last, empty row takes a new break once both its
// stations are typed. Every change is one undo step that keeps the points,
// features and ground line at their labelled stations (chainBreaksEdit).
// A typed station that does not read is refused (editRefused says why);
// breaks that do not make a stationing are marked with their problem.
class ChainBreaksModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Back, Ahead, Kind, Length, Position, Note, ColumnCount };

    // The document must outlive the model.
    explicit ChainBreaksModel(JobDocument& document, QObject* parent = nullptr);

    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    int breakCount() const { return static_cast<int>(solution_->chainBreaks.size()); }
    bool isNewBreakRow(int row) const { return row == breakCount(); }
    void removeBreaks(const QList<int>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void editRefused(const QString& reason);
    // The breaks changed so that some stations no longer exist once: those
    // points, features or ground points kept their place along the line.
    void stationsUnlabelled(int count);

private:
    bool commit(const QString& text, ChainBreaks breaks);

    JobDocument& document_;
    std::shared_ptr<const JobSolution> solution_;
    // A new break's station typed first, until the other one is.
    std::optional<double> draftBack_, draftAhead_;
    QString draftNote_;
};

}  // namespace talvenor
