#pragma once

// The pass phrase under which tour images (.360 files) are scrambled. Every writer and reader
// of tour files uses this one text: the joiner that writes them, the project window that shows
// them and the upload that sends them. Changing it makes every tour file written before
// unreadable. It hides the panorama from casual viewing only; it is not a secret.
inline constexpr char TourPassPhrase[] = "Rc360-Tour/Key#2026";
static_assert(sizeof(TourPassPhrase) - 1 == 19, "the tour pass phrase has 19 characters");
