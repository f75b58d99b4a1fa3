// firebase_manager.h - starts Firebase and opens the gate for revenue events.
//
// Initialize() closes the gate and starts the dependency check; its continuation runs on
// a Firebase worker thread and, when the dependencies are available, switches analytics
// collection on and opens the gate. The gate is atomic: written on the worker, read by
// revenue reporting on the main thread (a read that misses the write drops an early event).
#pragma once

#include <atomic>

class FirebaseManager {
  public:
    static inline std::atomic<bool> hasInitialized{false};

    static void Initialize();  // hasInitialized = false; InitFirebase()
    static void InitFirebase();
};
