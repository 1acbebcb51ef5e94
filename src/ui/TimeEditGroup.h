#pragma once

#include <QObject>

#include <array>
#include <cstdint>

class QLineEdit;
class QWidget;

// Hours, minutes and seconds of one end of the work area, three two-digit edits with
// colons between them. Its controls stand on the window itself, at the window's own
// coordinates. What the group shows of the work area never counts as the user's typing.
class TimeEditGroup : public QObject {
    Q_OBJECT
  public:
    // `names` are the hours', minutes' and seconds' edits, from `left` rightwards.
    TimeEditGroup(QWidget *window, const char *name, int left,
                  const std::array<const char *, 3> &names);

    // The group's time: each field a whole decimal number or 0, none limited to its clock
    // range.
    int64_t Time() const;
    void Show(int64_t timeUs);

  signals:
    // The user has filled one of the fields with two characters.
    void Edited();

  private:
    std::array<QLineEdit *, 3> Fields{};
};
