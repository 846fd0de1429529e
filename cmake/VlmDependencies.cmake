# The libraries the program's code needs, found the same way by the main build and
# by the fuzz build (which compiles the platform layer from its own file list).
find_package(Qt6 REQUIRED COMPONENTS Gui Network Widgets)
find_package(Fontconfig REQUIRED)
find_package(Threads REQUIRED)
# libxcb: the program talks to an X11 window manager directly where Qt offers no way.
find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ImageQuant REQUIRED IMPORTED_TARGET GLOBAL imagequant)
