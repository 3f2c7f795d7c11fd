// The process as a run needs it, whatever its parent left: the three
// standard descriptors open, and the two signals that would end a run
// without a word ignored.
#pragma once

// A closed descriptor 0, 1 or 2 is opened on /dev/null (0 for reading,
// 1 and 2 for writing), so that no file of the run can take a standard
// descriptor and receive the dialogue. SIGXFSZ is ignored, so that a write
// beyond a file size limit fails and is reported at the file's closing;
// SIGPIPE too, so that a console whose reader has gone costs only what it
// shows. False when /dev/null cannot be opened.
bool preparerProcessus();
