# Debian packages the project builds and runs with; sourced by the scripts.
BUILD_PACKAGES=(g++ cmake make ccache qt6-base-dev libgl-dev libfontconfig-dev libbenchmark-dev libxlsxwriter-dev libgmp-dev zlib1g-dev)
# The profile sheets' DXF files are written with dxflib, found through pkg-config.
BUILD_PACKAGES+=(libdxflib-dev pkg-config)
# The terrain: the TIN's constrained Delaunay triangulation (CGAL, header-only,
# with MPFR beside GMP), DEMs read through GDAL, coordinate systems converted
# by PROJ.
BUILD_PACKAGES+=(libcgal-dev libmpfr-dev libgdal-dev libproj-dev)
# The automatic grade line and the earthwork allocation solve linear programs
# with COIN-OR CLP, found through pkg-config.
BUILD_PACKAGES+=(coinor-libclp-dev)
# The caption faces are cut at build time with fontTools; the tests validate the
# installed desktop entry and AppStream data.
BUILD_PACKAGES+=(python3-fonttools desktop-file-utils appstream shared-mime-info)
# The profile sheets' 仿宋 face, FandolFang, is cut at build time from TeX Live's Chinese fonts.
BUILD_PACKAGES+=(texlive-lang-chinese)
# Free CJK faces that stand in for the window's Chinese typefaces on Linux,
# and Qt's own dialogs in simplified Chinese.
RUNTIME_PACKAGES=(fontconfig fonts-arphic-uming fonts-arphic-ukai fonts-wqy-microhei
                  qt6-translations-l10n)
# Only for CI's sanitizer and fuzzing step (scripts/sanitize-and-fuzz.sh):
# clang, its sanitizer and libFuzzer runtimes, and the symbolizer for reports.
SANITIZER_PACKAGES=(clang libclang-rt-14-dev llvm)
# Only for the tests: a virtual display and real key, mouse and clipboard
# events for the run of the real program (tests/gui/), and man to render the
# manual pages.
TEST_PACKAGES=(xvfb xauth xdotool xclip man-db groff-base)
# The profile sheets read back: PDF text and pages through poppler, DXF files
# through ezdxf.
TEST_PACKAGES+=(poppler-utils python3-ezdxf)
# Written LandXML checked against the LandXML 1.2 schema.
TEST_PACKAGES+=(libxml2-utils)
# The route in plan's tables and coordinates checked against an independent
# reference worked out in mpmath.
TEST_PACKAGES+=(python3-mpmath)
# Only for the package check (scripts/package-check.sh): the package build
# (dpkg-shlibdeps needs file), lintian and the validators.
PACKAGE_PACKAGES=(dpkg-dev file lintian appstream desktop-file-utils man-db groff-base)
