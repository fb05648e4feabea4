#!/bin/sh
# The uninstall command of the demo store's sample programs. It only shows
# which program it would remove, with the arguments it was given, and
# removes nothing: in a dialog when a desktop and zenity, kdialog, xmessage
# or notify-send are at hand, and always on standard output.

if [ "$#" -eq 0 ]; then
    what="(no program named)"
else
    what=$*
fi
text="Demo uninstaller: this would remove $what.
Nothing was removed. Press \"Clear\" in Orvintale Uninstaller to remove the registration, or \"Cancel\" to keep it."

printf '%s\n' "$text"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    if command -v zenity >/dev/null 2>&1; then
        exec zenity --info --no-markup --title="Demo uninstaller" --text="$text" 2>/dev/null
    elif command -v kdialog >/dev/null 2>&1; then
        exec kdialog --title "Demo uninstaller" --msgbox "$text"
    elif command -v xmessage >/dev/null 2>&1; then
        exec xmessage -center "$text"
    elif command -v notify-send >/dev/null 2>&1; then
        exec notify-send "Demo uninstaller" "$text"
    fi
fi
exit 0
