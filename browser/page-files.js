// What the page (browser/shell.html) does inside the glue, compiled together with it so that it
// reaches the file system and SDL by the glue's own names, even once the Closure Compiler has
// renamed them; the page sees these by their quoted names.
Module['partySalonFiles'] = {
  'mkdir': (path) => FS.mkdir(path),
  'mkdirTree': (path) => FS.mkdirTree(path),
  // The bytes are the file's from now on: a bundle's files share its buffer.
  'writeFile': (path, bytes) => FS.writeFile(path, bytes, { canOwn: true }),
  'unlink': (path) => FS.unlink(path),
  'readdir': (path) => FS.readdir(path),
  'readFile': (path) => FS.readFile(path),
  'mountLasting': (path) => FS.mount(IDBFS, {}, path),
  'syncfs': (populate, done) => FS.syncfs(populate, done),
};

// SDL's sound starts on the page's stand-in for a Web Audio context, which becomes a real one at
// the first touch (the browsers let sound start only then).
if (Module['partySalonSound']) Module['SDL2'] = { audioContext: Module['partySalonSound'] };
