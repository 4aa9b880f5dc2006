#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

#include "calc/terrain/tin_from_points.h"
#include "files/terrain_read_bounds.h"

namespace talvenor {

// A TIN surface of a LandXML 1.2 file (Surfaces/Surface/Definition): the
// first Surface, or the one named. Its points (Pnts/P, each with its id and
// the text "northing easting elevation") become survey points named by id;
// its faces (Faces/F, three point ids; F with i="1", an invisible face, is
// passed over) are kept as the file gives them. Where the surface has no
// faces, its break lines (SourceData/Breaklines/Breakline/PntList3D) are
// read as well, their points added to the survey points, so that the TIN
// can be built from them; where it has faces, the faces already hold them.
// Linear units (Units/Metric or Imperial) are turned into metres. The
// file's coordinate system (CoordinateSystem: its epsgCode as EPSG:n, else
// its ogcWktCode, else its proj4String) is given as text, empty where the
// file declares none. Read through XmlTokens (no DOCTYPE, no entities,
// nesting bounded) with at most bounds.surveyPoints points and
// bounds.tinFaces faces; any error reads nothing, each names the element
// and its line in Chinese.
struct LandXmlSurface {
    QString name;
    std::vector<SurveyPoint> points;
    std::vector<TinTriangle> faces;
    std::vector<BreakLine> breakLines;
    QString coordinateSystem;
    QStringList errors;
};
LandXmlSurface readLandXmlSurface(QByteArrayView bytes, const QString& surfaceName = {},
                                  const TerrainReadBounds& bounds = {});

// The TIN of a surface: its faces as they are, or where it has none, its
// points triangulated with its break lines.
TinBuild tinOfSurface(const LandXmlSurface& surface, const TinOptions& options = {});

}  // namespace talvenor
