#!/usr/bin/env bash
# Sets up a real print queue for the printing test: starts the CUPS scheduler
# when it is not running, adds the PDF printer "OrvintalePDF" (cups-pdf)
# writing into /var/spool/orvintale-pdf, and makes it the default destination
# when the machine has no other default (or only another PDF printer). Safe to
# run again.
#
# Never fails the caller: when the queue cannot be set up (no root, no
# scheduler), it says why, and the printing test reports itself skipped.
set -uo pipefail

queue=OrvintalePDF
instance=orvintale
out=/var/spool/orvintale-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

say() { echo "setup-print-queue: $*"; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then sudo="sudo -n"; else
    say "needs root (or sudo without a password); the real printing test will be skipped"; exit 0
  fi
fi
for tool in cupsd lpadmin lpstat; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || {
    say "$tool is missing (scripts/install-deps.sh installs cups); the real printing test will be skipped"; exit 0; }
done
[ -f "$ppd" ] || { say "$ppd is missing (printer-driver-cups-pdf); the real printing test will be skipped"; exit 0; }

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  if [ -d /run/systemd/system ]; then $sudo systemctl start cups 2>/dev/null; fi
  lpstat -r 2>/dev/null | grep -q "is running" || $sudo /usr/sbin/cupsd 2>/dev/null
  for _ in $(seq 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.2
  done
fi
lpstat -r 2>/dev/null | grep -q "is running" || { say "the CUPS scheduler could not be started"; exit 0; }

# The queue's own cups-pdf settings: one output folder that everyone can read.
$sudo mkdir -p "$out"
$sudo chmod 0755 "$out"
printf 'Out %s\nLabel 1\nUserUMask 0022\n' "$out" | $sudo tee "/etc/cups/cups-pdf-$instance.conf" >/dev/null

# The PDF is turned into PostScript for cups-pdf by pdftocairo, which keeps
# the text of the printed document searchable.
$sudo lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -P "$ppd" -D "PDF files in $out" \
  -o pdftops-renderer-default=pdftocairo 2>/dev/null || {
  say "the queue $queue could not be added"; exit 0; }
default=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')
default_device=$( [ -n "$default" ] && lpstat -v "$default" 2>/dev/null | sed -n 's/^device for [^:]*: //p')
# Another PDF printer as the default prints nothing on paper: it may be replaced.
if [ -z "$default" ] || [ "$default" = "$queue" ] || [[ "$default_device" == cups-pdf:* ]]; then
  $sudo lpadmin -d "$queue"
  say "$queue (PDF files in $out) is the default printer"
else
  say "$queue added; the default printer stays $default, so the real printing test will be skipped"
fi
