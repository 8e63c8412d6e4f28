#include "monitor/help_page_follow.h"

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
            [--language <0-12>]
   -F [-ma <address>] [-ms <server>] [-fu <user>] [-p <program>] [-sl]
      [-d <seconds>] [-sn <number>] [-s] [-l <0-12>]

   OPTIONS
   -------
       -tm,  --test-mail
             Sends a test mail and exits.
       -ma,  --mail-address <address>
             Sets the mail address to notify when a failure occurs.
       -ms,  --mail-server <server>
             Sets the mail server to send mail through.
       -fu,  --from-user <user>
             Sets the user mail will come from.
       -p,   --program <program>
             Program to execute when an event occurs.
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


)";
