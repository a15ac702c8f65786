#include "Unit1.h"

#include "render/channelmode.h"
#include "render/crosshair.h"
#include "render/plane.h"
#include "render/rampbars.h"
#include "render/readout.h"

TForm1 *Form1 = nullptr;

int lineX = 0;
int lineY = 0;

namespace {

QString qtString(const std::string &s)
{
    return QString::fromStdString(s);
}

QString channelName(render::Channel channel)
{
    switch (channel) {
    case render::Channel::red:
        return QStringLiteral("Red");
    case render::Channel::green:
        return QStringLiteral("Green");
    case render::Channel::blue:
        break;
    }
    return QStringLiteral("Blue");
}

// Every text that a readout of one component can show: the form for each value from 0 to 255.
QStringList everyForm(std::string (*form)(std::uint8_t))
{
    QStringList forms;
    for (int value = 0; value <= 255; ++value)
        forms << qtString(form(std::uint8_t(value)));
    return forms;
}

} // namespace

TForm1::TForm1(QWidget *parent) : TForm(parent) {}

void TForm1::Load()
{
    setupUi(this);
    fitTextGroups();
    connectHandlers();
    Loaded();
}

void TForm1::connectHandlers()
{
    m_handlers.connect(this, &TForm::Create, this, &TForm1::FormCreate);
    m_handlers.connect(TrackBar1, &TTrackBar::Change, this, &TForm1::TrackBar1Change);
    m_handlers.connect(TrackBar2, &TTrackBar::Change, this, &TForm1::TrackBar2Change);
    m_handlers.connect(TrackBar3, &TTrackBar::Change, this, &TForm1::TrackBar3Change);
    m_handlers.connect(RadioButton1, &TRadioButton::Click, this, &TForm1::RadioButton1Click);
    m_handlers.connect(RadioButton2, &TRadioButton::Click, this, &TForm1::RadioButton2Click);
    m_handlers.connect(RadioButton3, &TRadioButton::Click, this, &TForm1::RadioButton3Click);
    m_handlers.connect(Image1, &TImage::MouseUp, this, &TForm1::Image1MouseUp);
}

// Texts that read together keep one size between them; the readouts keep the size their widest
// text needs, so that it does not change from colour to colour.
void TForm1::fitTextGroups()
{
    const QStringList decimals = everyForm(render::decimalText);
    const QStringList hexes = everyForm(render::hexText);
    // The widest colour text is "#" and the widest hexadecimal form three times over.
    QStringList colourTexts;
    for (const QString &hex : hexes)
        colourTexts << u'#' + hex + hex + hex;
    ClientArea->setTextGroups({
        .labels = {{{Label10, Label11}, {}},
                   {{Label1, Label2, Label3}, {}},
                   {{Label4, Label5, Label6}, decimals},
                   {{Label7, Label8, Label9}, hexes}},
        .captions = {{RadioButton1, RadioButton2, RadioButton3}},
        .fields = {{Edit1, colourTexts}},
    });
}

render::ChannelMode TForm1::checkedMode() const
{
    return render::modeFromChecked(RadioButton1->Checked(), RadioButton2->Checked(),
                                   RadioButton3->Checked());
}

void TForm1::mkColTable()
{
    const render::ChannelMode mode = checkedMode();
    if (mode == render::ChannelMode::none)
        return;
    render::fillPlane(Image1->Bitmap(), mode, TrackBar3->Position());
    Image1->Refresh();
}

void TForm1::mkColBar()
{
    render::paintRampBars({Image3->Bitmap(), Image4->Bitmap(), Image5->Bitmap(), Image6->Bitmap(),
                           Image7->Bitmap(), Image8->Bitmap()},
                          checkedMode());
    for (TImage *bar : {Image3, Image4, Image5, Image6, Image7, Image8})
        bar->Invalidate();
    nameChannels();
}

// What the bars show the eye, the sliders' and bars' names tell a screen reader.
void TForm1::nameChannels()
{
    const render::ChannelMode mode = checkedMode();
    if (mode == render::ChannelMode::none)
        return;
    const render::ChannelAxes axes = render::axesOf(mode);
    const QString across = channelName(axes.horizontal);
    const QString down = channelName(axes.vertical);
    const QString held = channelName(axes.slider);
    TrackBar1->setAccessibleName(across + " (column)");
    TrackBar2->setAccessibleName(down + " (row)");
    TrackBar3->setAccessibleName(held);
    Image4->setAccessibleName(across + " from black");
    Image7->setAccessibleName(across + " from white");
    Image5->setAccessibleName(down + " from black");
    Image8->setAccessibleName(down + " from white");
    Image3->setAccessibleName(held + " from black");
    Image6->setAccessibleName(held + " from white");
}

void TForm1::colpic()
{
    const TColor picked = Image1->Canvas().Pixels(TrackBar1->Position(), TrackBar2->Position());
    TCanvas &swatch = Image2->Canvas();
    swatch.Brush.Color = picked;
    swatch.FillRect({0, 0, 50, 50});

    // The readout reports what the swatch shows: its first pixel.
    const render::Rgb color = render::pixelAt(Image2->Bitmap(), 0, 0);
    Label4->setCaption(qtString(render::decimalText(color.red)));
    Label5->setCaption(qtString(render::decimalText(color.green)));
    Label6->setCaption(qtString(render::decimalText(color.blue)));
    Label7->setCaption(qtString(render::hexText(color.red)));
    Label8->setCaption(qtString(render::hexText(color.green)));
    Label9->setCaption(qtString(render::hexText(color.blue)));
    Edit1->setText(u'#' + Label7->Caption() + Label8->Caption() + Label9->Caption());
    Image2->setAccessibleDescription(
        QStringLiteral("Red %1, green %2, blue %3, %4")
            .arg(Label4->Caption(), Label5->Caption(), Label6->Caption(), Edit1->Text()));
}

void TForm1::tbline0()
{
    render::toggleCrosshair(Image1->Bitmap(), lineX, lineY);
    // A drag of the third slider repaints the whole plane already; the crosshair adds a line
    // and a column, not a second conversion of all 65,536 pixels.
    for (const TRect &changed : render::crosshairArea(lineX, lineY))
        Image1->Invalidate(changed);
}

void TForm1::tbline()
{
    tbline0();
    lineX = TrackBar1->Position();
    lineY = TrackBar2->Position();
    tbline0();
}

// The window's whole picture from its controls: what creation draws, and what a failed handler
// leaves to be drawn again.
void TForm1::redrawFromControls()
{
    mkColTable();
    colpic();
    mkColBar();
    lineX = TrackBar1->Position();
    lineY = TrackBar2->Position();
    tbline0();
}

void TForm1::FormCreate(TObject *)
{
    redrawFromControls();
}

void TForm1::TrackBar1Change(TObject *)
{
    tbline();
    colpic();
}

void TForm1::TrackBar2Change(TObject *)
{
    tbline();
    colpic();
}

void TForm1::TrackBar3Change(TObject *)
{
    tbline0();
    mkColTable();
    tbline0();
    colpic();
}

void TForm1::redrawForMode()
{
    tbline0();
    mkColTable();
    mkColBar();
    tbline0();
    colpic();
}

void TForm1::RadioButton1Click(TObject *)
{
    redrawForMode();
}

void TForm1::RadioButton2Click(TObject *)
{
    redrawForMode();
}

void TForm1::RadioButton3Click(TObject *)
{
    redrawForMode();
}

// Each assignment runs that slider's OnChange inside it; a failure there ends this handler too.
void TForm1::Image1MouseUp(TObject *, TMouseButton, TShiftState, int X, int Y)
{
    TrackBar1->setPosition(X);
    TrackBar2->setPosition(Y);
    lineX = TrackBar1->Position();
    lineY = TrackBar2->Position();
    colpic();
}
