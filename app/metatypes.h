#pragma once

// Registers the shared records and the enumerations that travel in queued
// signals (between the GUI thread and a worker) with the meta-type system.
// Needs no QML: the worker and its tests call it alone; the scene's
// registration (app/registration.h) calls it too.
void registerMetaTypes();
