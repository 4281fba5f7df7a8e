// A label bound to a record of your own, and a button, on the headless platform (the one tests
// and off-screen runs use). Exits 1 unless the label shows the record's text and the click
// reaches its handler.
#include <cstdio>
#include <memory>
#include <string>

#include <boost/describe/class.hpp>

#include "toolkit/Binding.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/views/Button.h"
#include "toolkit/views/Label.h"

struct Parcel {
    std::string Recipient;
};
BOOST_DESCRIBE_STRUCT(Parcel, (), (Recipient)) // what bindings and the grid read by name

int main()
{
    auto platform = tk::HeadlessPlatform::Install(); // tk::qt::QtPlatform draws real windows

    auto label = std::make_shared<tk::Label>();
    label->SetBinding(tk::Label::TextProperty, std::make_shared<tk::Binding>("Recipient"));
    label->SetBindingContext(tk::Value(std::make_shared<Parcel>(Parcel { "Ada Brennan" })));
    std::printf("Label: %s\n", label->Text().value_or("").c_str());

    int clicks = 0;
    auto button = std::make_shared<tk::Button>();
    button->SetText("Deliver");
    // The handler stays while `subscription` lives.
    tk::EventSubscription subscription
        = button->Clicked.Subscribe([&clicks](tk::Object&, const tk::EventArgs&) { ++clicks; });
    button->SendClicked(); // a click, as the platform sends it
    std::printf("Clicks: %d\n", clicks);

    tk::Platform::Set(nullptr); // before the platform goes
    return label->Text() == "Ada Brennan" && clicks == 1 ? 0 : 1;
}
