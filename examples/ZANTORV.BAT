@ECHO OFF
REM ZANTORV.BAT for a terminal viewer: chafa draws the picture as text in
REM the terminal. Copy this file to the directory you start ZANTOR from, or
REM to a directory on your PATH. ZANTOR runs these lines with /bin/sh (or the
REM shell named by COMSPEC) once for each picture shown, and %1 stands for
REM the picture's path, passed as one argument whatever the name holds.
REM
REM The picture fills the terminal, less one row for the prompt below. The
REM picture and the prompt go to the terminal itself, so they are seen even
REM when ZANTOR's standard output is sent to a file. An animated picture is
REM played through once (--duration=0) and then stands still at the prompt;
REM without it chafa would play it until stopped with Ctrl-C.
rows=$(stty size </dev/tty | cut -d " " -f 1)
cols=$(stty size </dev/tty | cut -d " " -f 2)
chafa --duration=0 --size="${cols}x$((rows - 1))" %1 >/dev/tty
REM ZANTOR draws its list again as soon as this file ends, over the picture:
REM without this wait the picture would flash and be gone. So it waits here
REM for one key, read whole (an arrow key too), which ZANTOR does not see.
printf "Press any key to go back to ZANTOR." >/dev/tty
saved=$(stty -g </dev/tty)
stty -icanon -echo min 1 time 0 </dev/tty
dd bs=64 count=1 </dev/tty >/dev/null 2>&1
stty "$saved" </dev/tty
