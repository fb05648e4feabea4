; A program that starts and ends at once: the 64-bit executable every test
; installer installs (with the default icon, so that Wine's menu builder
; has one to extract for its launchers).
Unicode true
Target amd64-unicode
OutFile "program.exe"
SilentInstall silent
RequestExecutionLevel user
Section
SectionEnd
