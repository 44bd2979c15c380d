// flarvik-batch under node (a --pre-js of its link): emscripten's file
// system on node's (NODERAWFS) takes the standard streams for terminals
// whatever they are, so the progress bar meant for a terminal went into the
// files and pipes that stderr was sent to. Each stream is a terminal here
// when it is one for node.
Module['onRuntimeInitialized'] = function () {
  var tty = require('tty');
  for (var fd = 0; fd < 3; ++fd) {
    if (FS.streams[fd]) FS.streams[fd].tty = tty.isatty(fd);
  }
};
