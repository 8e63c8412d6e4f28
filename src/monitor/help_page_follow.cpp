/*
 * Holds the help text for the follow command as one raw string, which the header says is printed
 * whole through "%s". It lists two usages, test mail and polling, in long and short option forms;
 * then each option with its argument and meaning; then the language numbers 0 to 12; then example
 * command lines.
 */
#include "monitor/help_page_follow.h"

// The raw string keeps its line breaks, quotes and spacing exactly as written, so the page starts
// and ends with blank lines. An example path with a blank is shown in double quotes, matching how
// the program option splits words.
const char* const kFollowHelpPage = R"(
vezer -F

   FOLLOW
   ------
   Test mail:
   --follow --test-mail --mail-address <address> --mail-server <server>
            [--from-user <user>]
   -F -tm -ma <address> -ms <server> [-fu <user>]

   Polling:
   --follow [--mail-address <address>] [--mail-server <server>]
            [--from-user <user>] [--program <program>] [--syslog]
            [--delay <seconds>] [--sequence <number>] [--scan]
            [--language <0-12>] [--state <file>]
   -F [-ma <address>] [-ms <server>] [-fu <user>] [-p <program>] [-sl]
      [-d <seconds>] [-sn <number>] [-s] [-l <0-12>] [--state <file>]

   OPTIONS
   -------
       -tm,  --test-mail
             Sends a test mail and exits.
       -ma,  --mail-address <address>
             Sets the mail address to notify when a failure occurs.
       -ms,  --mail-server <server>
             Sets the mail server to send mail through, as host or
             host:port (port 25 when none is given). A mail that cannot
             be sent is kept and sent again on later polls (at most 100
             mails, none older than a day).
       -fu,  --from-user <user>
             Sets the user mail will come from.
       -p,   --program <program>
             Program to execute when an event occurs, with its absolute
             path; a path with blanks goes in double quotes. It finds the
             event in its environment: VEZER_EVENT_SEQUENCE, VEZER_EVENT_ID,
             VEZER_EVENT_SEVERITY, VEZER_EVENT_TIME, VEZER_EVENT_TEXT and
             VEZER_CONTROLLER_GROUP.
       -sl,  --syslog
             Logs critical and error events to the system event log.
       -d,   --delay <seconds>
             Number of seconds to wait between polls, 1 to 999.
       -sn,  --sequence <number>
             Starting message sequence number: events before it are
             not shown. The default, 0, starts with the oldest event.
       -s,   --scan
             Reads "vezer.cfg" in the directory of the executable for the
             keys MAILADDR, MAILSERVER, FROMUSER and PROGRAM; values given
             on the command line take precedence.
             --state <file>
             Keeps the sequence number after the last event handled in
             the file and, on the next start, continues after it instead
             of reading the event log from the start again.
       -l,   --language <0-12>
             Language of the event messages:
              0 English                 7 Italian
              1 Chinese (Simplified)    8 Japanese
              2 Chinese (Traditional)   9 Korean
              3 Dutch                  10 Russian
              4 French                 11 Spanish (Modern)
              5 German                 12 Swedish
              6 Portuguese (Brazilian)

   EXAMPLES
   --------
   Send a test mail:
vezer -F -tm -ma admin@example.com -ms mail.example.com
   Poll every 30 seconds and mail failures:
vezer -F -d 30 -ma admin@example.com -ms mail.example.com -fu raid@example.com
   Poll every 60 seconds and start a program on failures:
vezer --follow --delay 60 --program notify.exe --syslog
   Run unattended, continuing where the last run stopped:
vezer -F -d 30 -p "/opt/raid tools/notify" --state /var/lib/vezer/follow.state


)";
