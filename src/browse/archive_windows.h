// The four archive windows. For now each one is a plain window of the
// archive windows' frame (fixed 632 x 449 client area, caption
// "Quorvel DISC", caption bar with a close box only) with nothing in it;
// the archive browsing replaces these classes.
//
// What start-up relies on (shell/application.cpp): each class has a default
// constructor that builds the window completely and hidden, and a global
// reference of the window's name that the destructor clears.
#pragma once

#include <QWidget>

// The frame shared by the four archive windows.
class TArchiveWindowShell : public QWidget {
  Q_OBJECT

 public:
  TArchiveWindowShell();
};

class TFormReviews : public TArchiveWindowShell {
  Q_OBJECT

 public:
  ~TFormReviews() override;
};

class TFormDemo : public TArchiveWindowShell {
  Q_OBJECT

 public:
  ~TFormDemo() override;
};

class TFormPatches : public TArchiveWindowShell {
  Q_OBJECT

 public:
  ~TFormPatches() override;
};

class TFormCompany : public TArchiveWindowShell {
  Q_OBJECT

 public:
  ~TFormCompany() override;
};

extern TFormReviews* FormReviews;
extern TFormDemo* FormDemo;
extern TFormPatches* FormPatches;
extern TFormCompany* FormCompany;
