// The seam between the screen model and the terminal that shows it.
#pragma once

struct ConsoleState;

// Every call that shows the screen is given the model to show.
class Display {
 public:
  virtual ~Display() = default;
  // Takes the terminal over and shows `model` on it.
  virtual void enterFullScreen(const ConsoleState& model) = 0;
  virtual void leaveFullScreen() = 0;
  // Shows the model as it is now.
  virtual void flush(const ConsoleState& model) = 0;
  // Called after changes to the model while work runs; shows it when 20 ms
  // have passed since the last flush.
  virtual void workTick(const ConsoleState& model) = 0;
  // The next flush draws every cell, not only those the model changed: after
  // a child process, the terminal may show what the child wrote on it.
  virtual void drawAnew() {}
  // How many times the whole terminal has been drawn anew: whatever was
  // drawn beside the model (a picture) is gone each time.
  virtual unsigned long wholeDraws() const { return 0; }
  // While kept, nothing the display writes clears past the model's cells,
  // so what is drawn right of or below it stays.
  virtual void keepBeyondModel(bool kept) { (void)kept; }
  // False while the terminal shows something else than the model (the
  // size notice of a terminal too small).
  virtual bool showingModel() const { return true; }
};

// Null restores the default, which shows nothing.
void setDisplay(Display* display);
Display& display();
