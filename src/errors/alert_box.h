// The alert: a message in a framed box with a row of choice buttons, or the
// same question on a plain line when the console is not full-screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/settings.h"
#include "core/value.h"

namespace errors {

class Alert {
 public:
  // `noalert` tells whether the "NOALERT" switch was given; it is asked
  // once, at the first alert, and the answer kept.
  Alert(console::Console& console, const core::Settings& settings,
        std::function<bool()> noalert)
      : console_(console), settings_(settings), noalert_lookup_(std::move(noalert)) {}

  // The number of the chosen choice from 1; 0 for Esc; nothing when alerts
  // are switched off (or when called with no message).
  std::optional<int> show_alert(const std::optional<core::Value>& message,
                                const core::Value& choices = {},
                                const core::Value& colour = {},
                                const core::Value& delay = {});

 private:
  struct Question {
    std::string message;
    std::vector<std::string> choices;
    std::uint8_t box_colour;
    std::uint8_t choice_colour;
  };
  // How a question in the box ended: the choice (0 for Esc), or none when
  // the window changed size, with the highlighted choice.
  struct Asked {
    std::optional<int> chosen;
    int current = 1;
  };

  bool switched_off();
  // A full-screen console with room for the smallest box.
  bool box_fits() const;
  // A key that ends the time limit ends it in `wait`.
  Asked ask_in_box(const Question& question, int current,
                   std::optional<std::chrono::milliseconds>& wait);
  // The choice; none when the window changed size so that the box fits.
  std::optional<int> ask_on_a_line(const Question& question,
                                   std::optional<std::chrono::milliseconds> wait);
  // Reads keys until one answers the question on a line, and shows it.
  std::optional<int> answer_on_a_line(const std::vector<std::string>& choices,
                                      std::optional<std::chrono::milliseconds> wait);

  console::Console& console_;
  const core::Settings& settings_;
  std::function<bool()> noalert_lookup_;
  std::optional<bool> noalert_;
};

// The front end's conversions, for their tests.
std::string alert_message_text(const core::Value& message, const core::Settings& settings);
std::vector<std::string> alert_choices(const core::Value& choices);
// Box colour and highlighted-choice colour from a colour text.
std::pair<std::uint8_t, std::uint8_t> alert_colours(const core::Value& colour);

}  // namespace errors
