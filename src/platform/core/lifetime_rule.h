// The rule of lifetimes: what may happen to an object while it is being removed, and what a callback may
// ask of its world. Every request below goes through World::Judge (lifetime_rule.cpp), and nowhere else
// decides it.
//
// An object is *dying* from the moment its removal starts (its tree is collected, before the first
// OnDisable) until it is freed at the end of that same removal: the removal of a Destroy at the frame's
// end, of DestroyImmediate, of the outgoing scene in a load, or of the world's teardown. A world is *busy*
// while it steps a frame, loads a scene or is torn down, and while any callback of its components runs
// (Awake, OnEnable, Start, the steps, routines, delayed calls, contact and pointer events, OnDisable,
// OnDestroy), between frames too.
//
// The table below holds alike from every callback: Awake, OnEnable, Start, Update, OnDisable, OnDestroy and
// the Awake of a scene being loaded differ only in when they run, hence in which objects are dying then
// (in a removal's OnDisable and OnDestroy, those of that removal; in a teardown, each root in its turn).
//
// A request that would attach anything to a dying object, or bring one back, is refused with a warning;
// a removal or a load that would free objects under a running callback waits for a point where nothing
// runs:
//
//   SetParent with a dying child or a dying new parent  refused (warning): nothing moves; the dying tree
//     (detaching one of its objects, moving it under a     goes whole, the live object stays where it is
//     live object, moving a live object under it)
//   SetParent across two worlds                          refused (warning)
//   CreateObject / Instantiate under a dying parent      made at the root, then removed with the tree
//                                                        (warning)
//   Destroy of an object already dying or destroyed      nothing more: it is going
//   DestroyImmediate of a dying object                   nothing more: it is going
//   DestroyImmediate while the world is busy             becomes Destroy: removed at the end of the
//                                                        frame, or of the next one between frames
//                                                        (warning)
//   SetActive(true) / SetEnabled(true) on a dying object refused (warning); deactivating and disabling
//                                                        are allowed (OnDisable runs once, earlier)
//   activating an ancestor of a dying tree               the ancestor wakes, the dying part does not
//   AddComponent on a dying object                       added but never woken: no Awake, no OnDestroy
//                                                        (warning)
//   StartCoroutine / Invoke on a dying object            refused (warning)
//   SetEnabled(true) / StartCoroutine / Invoke on a      refused (warning): a component being removed on
//     component whose own removal has begun             its own is dying too
//   DontDestroyOnLoad of a dying object                  refused (warning)
//   LoadScene while busy                                 after the frame, or after the load in progress;
//                                                        from a callback between frames, after the next
//                                                        frame
//   LoadScene / LoadSceneAsync during teardown           refused (warning): the world is going
//   World::Step while busy                               refused (error): a frame inside a frame
#pragma once

namespace eng {

enum class Request {
    Attach,        // SetParent (other: the new parent, or null for the root)
    Create,        // an object made under `other`
    Destroy,       // removal at the end of the frame
    RemoveAtOnce,  // DestroyImmediate
    Activate,      // SetActive(true)
    Enable,        // a component's SetEnabled(true)
    AddComponent,  // a component added to a world's object
    StartRoutine,  // StartCoroutine
    Invoke,        // a delayed operation call
    KeepOnLoad,    // DontDestroyOnLoad
};

enum class Verdict {
    Go,      // done now, as asked
    Refuse,  // not done (logged when the caller could not know)
    Defer,   // done in its deferred form: see the table above
};

}  // namespace eng
