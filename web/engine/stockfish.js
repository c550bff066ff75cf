// The page's engine worker: npm's stockfish runs inside it, so that whatever fails there, an
// error or a promise nobody waits for (its wasm not found), reaches the page as a message
// instead of leaving the page waiting. The engine's script looks for its wasm under this
// script's name. A block of its own keeps these names out of the engine's way.
'use strict';
{
  const failed = why => postMessage({failed: String(why)});
  self.addEventListener('error', event => {
    event.preventDefault();
    failed(event.message);
  });
  self.addEventListener('unhandledrejection', event => {
    event.preventDefault();
    failed(event.reason && event.reason.message ? event.reason.message : event.reason);
  });
  const script = 'stockfish-engine.js';
  try {
    importScripts(script);
  } catch (e) {
    failed(script + ' did not load');
  }
}
