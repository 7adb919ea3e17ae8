// Linked after emscripten's runtime (--post-js): the waits of the program's loop and prompts unwind
// into one buffer made at the first wait and kept, where the runtime would allocate and free 64 KiB
// at every wait, which the About box's animation makes twenty times a second. Only one wait is ever
// in flight, so one buffer serves them all.
(() => {
  let unwindData = 0;
  Asyncify.allocateData = () => {
    if (unwindData === 0) unwindData = _malloc(12 + Asyncify.StackSize);
    Asyncify.setDataHeader(unwindData, unwindData + 12, Asyncify.StackSize);
    Asyncify.setDataRewindFunc(unwindData);
    return unwindData;
  };
  // The runtime frees the data once a wait has resumed; the kept buffer stays. _free is made the
  // module's own free by its first call, which frees nothing given 0.
  addOnInit(() => {
    _free(0);
    const heapFree = _free;
    _free = Module["_free"] = memory => {
      if (memory !== unwindData) heapFree(memory);
    };
  });
})();
