// The document a run with "--json" prints when it ends, put together from what its commands add on each
// controller group:
//   {"schema": "vezer.report/1", "groups": [{"group": 1, ...}, ...]}   a report (one object per group)
//   {"schema": "vezer.result/1", "arrays": [N, ...]}                  the arrays a command made or changed
//   {"schema": "vezer.result/1", "error": "<message text>"}           a refusal or failure
//   {"schema": "vezer.result/1", "message": "<message text>"}         any other command that succeeded
// The state is process-wide, like print's, and lives until exit. docs/json.md describes every document.
#pragma once

#include <string>

// Turns the JSON form of the run on: the entry point does, for "--json", before any command runs. It also
// starts keeping the console's text (beginCollectingOutput), which the error and message documents quote.
void beginJsonRun();
bool jsonRun();

// Adds a report's object for one group (its text as JSON, "group" key included) to the document of schema.
// Reports of another schema in the same run are not expected; the first schema names the document.
void addJsonGroup(const char* schema, const std::string& groupObject);

// Records an array that the command made or changed, for the result document.
void addJsonResultArray(int number);
// Records that the command is one whose result lists arrays, so that it prints "arrays" even when it made
// none it could name.
void expectJsonResultArrays();

// The run's document, one line and a line end. succeeded is whether the run's exit status is 0: a run that
// did not succeed prints the error document with the messages it kept, whatever its groups added.
std::string jsonRunDocument(bool succeeded);

// The messages kept in a JSON run without the line ends before and after them: the text of the error and message
// documents.
std::string keptMessageText();
