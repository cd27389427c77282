// Put before the module's own script, inside its factory: the module travels
// inside the page, so it has nothing to fetch, and with fetch hidden it reads
// its WebAssembly from the script itself instead of asking the network for it.
var fetch;
