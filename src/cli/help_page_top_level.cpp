/*
 * Holds the top-level help page, which runCommand prints whole through "%s". Its layout is checked
 * by the help page tests: the first lines are "vezer -?" and an empty one, each option line starts
 * with seven blanks, the short option and a comma, and the page ends in blank lines.
 */
#include "cli/help_pages.h"

// A raw string keeps every blank and line break as written; the empty lines before the closing
// delimiter give the "\n\n" ending the tests require, and the page has no dashed heading lines,
// matching its empty heading list.
const char* const kTopLevelHelpPage = R"(vezer -?

       -?,   --help
             Displays all primary kxadm commands, or if used
             after an option, displays help for that specific option.

       -log, --log-file <file name>
             Prints all output to a log file as well as to standard
             output. A file name is required; an existing file of that
             name is overwritten. The option may be given only once.
             Example: vezer -M -qa -v -log status.txt

       -C,   --create
             Creates an array. Array types: linear (JBOD), volume (JBOD),
             RAIDAble, RAID0, RAID1, RAID1n, RAID10, RAID10n, RAID5,
             RAID50, RAID6 and RAID60.

       -CC,  --create-copy
             Creates a new array of equal or greater capacity and copies
             an existing array to it. The destination array must be
             hidden before the copy starts. The two arrays stay linked
             until the next reboot unless --unlink is given, or until
             they are unlinked later with --manage --unlink.

       -D,   --delete
             Deletes one or more arrays. This command has no optional
             arguments.

       -F,   --follow
             Follows (monitors) the event log of arrays and disks and
             notifies by mail or by starting a program. Running more
             than one follow instance at a time is not recommended,
             since each instance catches only some of the events.

       -M,   --manage
             Manages controllers, arrays and disks: queries, spares,
             cache settings, checks, tasks, SMART data and flash.

       -S,   --split
             Splits a mirrored array into two arrays. The split-off
             array is hidden from the operating system by default.

       -T,   --transform
             Transforms an array to another array type or size. Array
             types: linear (JBOD), volume (JBOD), RAIDAble, RAID0, RAID1,
             RAID1n, RAID10, RAID10n, RAID5, RAID50, RAID6 and RAID60.


)";
