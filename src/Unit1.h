#pragma once

#include "render/channelmode.h"
#include "ui_Unit1.h"
#include "qt/failureboundary.h"
#include "vcl/form.h"

// Where the crosshair is currently drawn on the plane: the column and the row at which the next
// toggle acts.
extern int lineX;
extern int lineY;

class TForm1 : public TForm, public Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    // The second phase of creation, after Form1 is set: the controls from the description, their
    // handlers connected, then OnCreate.
    void Load();

    // The rendering steps. Each reads the controls afresh, draws, and writes its results back.
    void mkColTable(); // fills the plane for the checked mode and the third slider, repaints it
    void mkColBar();   // paints the six ramp bars for the checked mode
    void colpic();     // shows the colour under the position sliders in the swatch and readout
    void tbline0();    // draws or erases the crosshair at (lineX, lineY)
    void tbline();     // moves the crosshair to the position sliders

    // The event handlers.
    void FormCreate(TObject *Sender);
    void TrackBar1Change(TObject *Sender);
    void TrackBar2Change(TObject *Sender);
    void TrackBar3Change(TObject *Sender);
    void RadioButton1Click(TObject *Sender);
    void RadioButton2Click(TObject *Sender);
    void RadioButton3Click(TObject *Sender);
    void Image1MouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    void connectHandlers();
    void redrawFromControls();
    void fitTextGroups();
    render::ChannelMode checkedMode() const;
    void redrawForMode();
    void nameChannels();

    FailureBoundary m_handlers{[this] { redrawFromControls(); }};
};

extern TForm1 *Form1;
