#include "files/coordinate_systems.h"

#include <proj.h>

#include <cmath>
#include <limits>
#include <mutex>

namespace talvenor {
namespace {

// Most metres by which a transformation may be off and still be taken.
constexpr double kMaxTransformError = 0.01;

class ProjTransform final : public PlanTransform {
public:
    ProjTransform(PJ_CONTEXT* context, PJ* operation) : context_(context), operation_(operation) {}
    ~ProjTransform() override
    {
        proj_destroy(operation_);
        proj_context_destroy(context_);
    }
    ProjTransform(const ProjTransform&) = delete;
    ProjTransform& operator=(const ProjTransform&) = delete;

    std::optional<PlanXY> forward(PlanXY p) const override { return run(p, PJ_FWD); }
    std::optional<PlanXY> inverse(PlanXY p) const override { return run(p, PJ_INV); }

private:
    std::optional<PlanXY> run(PlanXY p, PJ_DIRECTION direction) const
    {
        // Normalised for visualisation, the operation takes easting first.
        const std::lock_guard lock(mutex_);
        const PJ_COORD out = proj_trans(operation_, direction, proj_coord(p.y, p.x, 0, 0));
        if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) || out.xy.x == HUGE_VAL)
            return std::nullopt;
        return PlanXY{out.xy.y, out.xy.x};
    }

    PJ_CONTEXT* context_;
    PJ* operation_;
    mutable std::mutex mutex_;
};

// Owns PROJ objects until they are handed over.
struct Held {
    PJ_CONTEXT* context = proj_context_create();
    PJ* source = nullptr;
    PJ* target = nullptr;
    PJ_OBJ_LIST* operations = nullptr;
    PJ_OPERATION_FACTORY_CONTEXT* factory = nullptr;
    ~Held()
    {
        proj_destroy(source);
        proj_destroy(target);
        proj_list_destroy(operations);
        proj_operation_factory_context_destroy(factory);
        if (context)
            proj_context_destroy(context);
    }
};

bool projected(PJ* crs)
{
    const PJ_TYPE type = proj_get_type(crs);
    return type == PJ_TYPE_PROJECTED_CRS || type == PJ_TYPE_COMPOUND_CRS;
}

QString nameOf(PJ* crs, const QString& text)
{
    const char* name = proj_get_name(crs);
    return name ? QStringLiteral("“%1”（%2）").arg(QString::fromUtf8(name), text.left(40)) : QStringLiteral("“%1”").arg(text.left(40));
}

}  // namespace

PlanTransformResult planTransform(const QString& sourceSystem, const QString& targetSystem)
{
    PlanTransformResult result;
    Held held;
    if (!held.context) {
        result.reason = QStringLiteral("坐标转换库（PROJ）不能启动");
        return result;
    }
    proj_log_level(held.context, PJ_LOG_NONE);
    held.source = proj_create(held.context, sourceSystem.toUtf8().constData());
    held.target = proj_create(held.context, targetSystem.toUtf8().constData());
    if (!held.source || !held.target) {
        result.reason = QStringLiteral("不认识坐标系“%1”").arg((held.source ? targetSystem : sourceSystem).left(60));
        return result;
    }
    if (!projected(held.source) || !projected(held.target)) {
        PJ* other = projected(held.source) ? held.target : held.source;
        result.reason = QStringLiteral("坐标系%1不是投影坐标系（平面 X、Y 以米计）")
                            .arg(nameOf(other, projected(held.source) ? targetSystem : sourceSystem));
        return result;
    }
    if (proj_is_equivalent_to_with_ctx(held.context, held.source, held.target, PJ_COMP_EQUIVALENT)) {
        result.same = true;
        return result;
    }
    held.factory = proj_create_operation_factory_context(held.context, nullptr);
    proj_operation_factory_context_set_grid_availability_use(held.context, held.factory,
                                                             PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
    held.operations = proj_create_operations(held.context, held.source, held.target, held.factory);
    const int count = held.operations ? proj_list_get_count(held.operations) : 0;
    const QString between = QStringLiteral("从%1到%2").arg(nameOf(held.source, sourceSystem), nameOf(held.target, targetSystem));
    if (count == 0) {
        result.reason = between + QStringLiteral("没有可用的坐标转换");
        return result;
    }
    PJ* best = proj_list_get(held.context, held.operations, 0);
    const double accuracy = proj_coordoperation_get_accuracy(held.context, best);
    const bool ballpark = proj_coordoperation_has_ballpark_transformation(held.context, best);
    if (ballpark || accuracy < 0 || accuracy > kMaxTransformError) {
        proj_destroy(best);
        result.reason = between + QStringLiteral("需要不同基准之间的转换，没有精确到厘米的参数：请先用当地的转换参数（如七参数）把地面模型换算到设计坐标系");
        return result;
    }
    PJ* normalised = proj_normalize_for_visualization(held.context, best);
    proj_destroy(best);
    if (!normalised) {
        result.reason = between + QStringLiteral("的坐标转换不能建立");
        return result;
    }
    result.transform = std::make_shared<ProjTransform>(std::exchange(held.context, nullptr), normalised);
    return result;
}

namespace {

class ReprojectedTerrain final : public TerrainModel {
public:
    ReprojectedTerrain(std::shared_ptr<const TerrainModel> terrain, std::shared_ptr<const PlanTransform> toTerrain)
        : terrain_(std::move(terrain)), toTerrain_(std::move(toTerrain))
    {
        // The extent: the terrain's corners taken back, with a margin for
        // the curvature of its edges.
        const PlanBox box = terrain_->extent();
        constexpr double inf = std::numeric_limits<double>::infinity();
        extent_ = {inf, inf, -inf, -inf};
        for (PlanXY corner : {PlanXY{box.minX, box.minY}, PlanXY{box.minX, box.maxY}, PlanXY{box.maxX, box.minY},
                              PlanXY{box.maxX, box.maxY}})
            if (const std::optional<PlanXY> p = toTerrain_->inverse(corner)) {
                extent_.minX = std::min(extent_.minX, p->x);
                extent_.minY = std::min(extent_.minY, p->y);
                extent_.maxX = std::max(extent_.maxX, p->x);
                extent_.maxY = std::max(extent_.maxY, p->y);
            }
        const double margin = 0.01 * std::max(extent_.maxX - extent_.minX, extent_.maxY - extent_.minY);
        extent_ = {extent_.minX - margin, extent_.minY - margin, extent_.maxX + margin, extent_.maxY + margin};
    }
    std::optional<double> heightAt(double x, double y) const override
    {
        const std::optional<PlanXY> p = toTerrain_->forward({x, y});
        return p ? terrain_->heightAt(p->x, p->y) : std::nullopt;
    }
    NoGround noGroundAt(double x, double y) const override
    {
        const std::optional<PlanXY> p = toTerrain_->forward({x, y});
        return p ? terrain_->noGroundAt(p->x, p->y) : NoGround::Outside;
    }
    void crossings(PlanXY a, PlanXY b, std::vector<TerrainCrossing>& out) const override
    {
        const std::optional<PlanXY> ta = toTerrain_->forward(a), tb = toTerrain_->forward(b);
        if (!ta || !tb)
            return;
        const std::size_t start = out.size();
        terrain_->crossings(*ta, *tb, out);
        std::size_t kept = start;
        for (std::size_t k = start; k < out.size(); ++k) {
            const std::optional<PlanXY> from = toTerrain_->inverse(out[k].edgeFrom);
            const std::optional<PlanXY> to = toTerrain_->inverse(out[k].edgeTo);
            if (!from || !to)
                continue;
            out[kept] = out[k];
            out[kept].edgeFrom = *from;
            out[kept].edgeTo = *to;
            ++kept;
        }
        out.resize(kept);
    }
    PlanBox extent() const override { return extent_; }

private:
    std::shared_ptr<const TerrainModel> terrain_;
    std::shared_ptr<const PlanTransform> toTerrain_;
    PlanBox extent_;
};

}  // namespace

std::shared_ptr<const TerrainModel> reprojectedTerrain(std::shared_ptr<const TerrainModel> terrain,
                                                       std::shared_ptr<const PlanTransform> toTerrain)
{
    return std::make_shared<ReprojectedTerrain>(std::move(terrain), std::move(toTerrain));
}

}  // namespace talvenor
