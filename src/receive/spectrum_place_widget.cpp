/*
 * Stacks the spectrum and the waterfall in one place of a fixed size, with a button that swaps
 * them. Which one is chosen is read from s_.spectrum.waterfall, so this widget keeps no copy of
 * the choice. A click and show_chosen both end in show_view, which tells the station, raises the
 * page and then calls switched. apply feeds both images whichever is in front.
 */
#include "receive/spectrum_place_widget.h"

#include <QPushButton>
#include <QStackedLayout>

#include "receive/band_receive.h"
#include "receive/spectrum_widget.h"
#include "receive/waterfall_widget.h"
#include "settings/own_settings.h"
#include "station/station.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

SpectrumPlace::SpectrumPlace(Station& station, QWidget* parent) : QWidget(parent), s_(station)
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    spectrum_ = named(new SpectrumImage, "Image_spectre");
    waterfall_ = named(new WaterfallImage(station), "Waterfall");
    stack_->addWidget(spectrum_);
    stack_->addWidget(waterfall_);
    // pressed is looked up at each press, so the owner may set it after construction, and a press
    // before that does nothing.
    spectrum_->pressed = [this](int x) {
        if (pressed) pressed(x);
    };
    waterfall_->pressed = spectrum_->pressed;

    button_ = named(new QPushButton, "Bouton_cascade");
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QPushButton::clicked, this, [this] {
        // Only a click writes the settings; show_chosen brings up the stored view without writing
        // it back.
        show_view(!s_.spectrum.waterfall);
        write_spectrum_view(s_);
    });
}

int SpectrumPlace::set_image_size(int width, int height)
{
    const int text_height = spectrum_->set_image_size(width, height);
    waterfall_->set_image_size(width, height);
    setFixedSize(width, height);
    return text_height;
}

void SpectrumPlace::apply(const SpectrumState& sp)
{
    spectrum_->apply(sp);
    if (sp.paint.set_up) waterfall_->set_up();
    waterfall_->follow();
    // The markers follow the tuning, whoever changed it.
    if (s_.spectrum.waterfall) waterfall_->update();
}

void SpectrumPlace::show_chosen() { show_view(s_.spectrum.waterfall); }

void SpectrumPlace::show_view(bool waterfall)
{
    show_waterfall(s_, waterfall);
    stack_->setCurrentWidget(waterfall ? static_cast<QWidget*>(waterfall_) : static_cast<QWidget*>(spectrum_));
    if (switched) switched();
}

// The label depends on the view as well as the language, and show_view does not touch it, so this
// has to be called after a switch too.
void SpectrumPlace::retranslate(uint8_t langue)
{
    // The button names the view it brings.
    if (s_.spectrum.waterfall) {
        button_->setText(in_language(langue, "Spectrum", "Spectre"));
        button_->setToolTip(in_language(langue, "Back to the spectrum", "Retour au spectre"));
    } else {
        button_->setText(in_language(langue, "Waterfall", "Cascade"));
        button_->setToolTip(in_language(langue, "The waterfall, and every signal of the band beside the received text",
                                        "La cascade, et tous les signaux de la bande à côté du texte reçu"));
    }
}

}  // namespace kavolin
