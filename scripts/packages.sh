# Debian packages the project builds and runs with; sourced by the scripts.
BUILD_PACKAGES=(g++ cmake make qt6-base-dev libgl-dev libbenchmark-dev libxlsxwriter-dev)
# Free CJK faces that stand in for the window's Chinese typefaces on Linux,
# and Qt's own dialogs in simplified Chinese.
RUNTIME_PACKAGES=(fontconfig fonts-arphic-uming fonts-arphic-ukai fonts-wqy-microhei
                  qt6-translations-l10n)
