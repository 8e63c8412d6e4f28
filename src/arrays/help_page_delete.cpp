/*
 * Holds the delete command's help page, which parseDelete prints after its "No array argument
 * specified." message.
 */
#include "arrays/help_pages.h"

// The '*' example is quoted so that the shell hands the star itself to the parser, which compares
// the word with "*".
const char* const kDeleteHelpPage = R"(
vezer -D

   DELETE
   ------
   --delete --array <list> [--no-ask] [--controller-group <group number>]
   -D -a <list> [-na] [-cg <group number>]

   OPTIONS
   -------
       -a,   --array <array list>
             The arrays to delete: a list of numbers or "*" for all.
       -na,  --no-ask
             Deletes the arrays without asking for confirmation.
       -cg,  --controller-group <group number>
             Selects the controller group, when there is more than one.

   EXAMPLES
   --------
   Delete arrays 1 and 2:
vezer -D -a 1 2
   Delete all arrays without confirmation:
vezer --delete --array '*' --no-ask


)";
