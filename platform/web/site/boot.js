// Compiles the program's module as it arrives, while the rest of the page's scripts load; the fetch
// takes over the download the page's preload began. start.js instantiates it.
"use strict";

window.skaldrunCompiled = (() => {
  const fetched = fetch("skaldrun.wasm", {credentials: "same-origin"});
  // A server that does not call the file application/wasm still serves it: compiled from its bytes.
  const fromBytes = () => fetched.then(response => response.arrayBuffer()).then(bytes => WebAssembly.compile(bytes));
  if (!WebAssembly.compileStreaming) return fromBytes();
  return fetched.then(response => WebAssembly.compileStreaming(response.clone()).catch(fromBytes));
})();
