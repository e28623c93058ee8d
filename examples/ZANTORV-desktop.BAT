@ECHO OFF
REM ZANTORV.BAT for a desktop: xdg-open hands the picture to the desktop's
REM picture viewer, which shows it in a window of its own. Copy this file as
REM ZANTORV.BAT to the directory you start ZANTOR from, or to a directory on
REM your PATH. ZANTOR runs these lines with /bin/sh once for each picture
REM shown, and %1 stands for the picture's path, passed as one argument.
REM
REM It needs a graphical desktop session (DISPLAY or WAYLAND_DISPLAY set, as
REM in a terminal window opened on the desktop), xdg-open (Debian's package
REM xdg-utils) and a picture viewer the desktop opens GIF files with. Without
REM them xdg-open fails, and ZANTOR says "The viewer ended with an error.".
REM
REM xdg-open returns at once, while the viewer's window is still open. ZANTOR
REM then goes straight back to its list, and marked pictures all open at the
REM same time, each in a window of its own. To see one picture at a time,
REM name a viewer that stays until its window is closed in place of the
REM line below, for example:  feh --fullscreen %1
xdg-open %1
