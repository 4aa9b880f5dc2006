#pragma once

#include <QObject>
#include <QUndoStack>

#include <optional>
#include <vector>

#include "ui/profile/job_document.h"
#include "ui/profile/points_model.h"

// A job document with a points model showing every solution it hands out,
// wired as the profile window wires them.
struct DocumentWithPoints {
    talvenor::JobDocument document;
    talvenor::PointsModel model{document};

    DocumentWithPoints()
    {
        QObject::connect(&document, &talvenor::JobDocument::solutionChanged, &model,
                         &talvenor::PointsModel::showSolution);
    }
    // A new job of these points (no undo history).
    void setPoints(const std::vector<talvenor::AlignmentPoint>& points)
    {
        talvenor::Job job;
        job.points = points;
        document.replaceJob(std::move(job));
    }
    // The points when every figure reads.
    std::optional<std::vector<talvenor::AlignmentPoint>> points() const
    {
        if (!document.job().unread.empty())
            return std::nullopt;
        return document.job().points.vector();
    }
    QUndoStack& undo() { return document.undoStack(); }
};
