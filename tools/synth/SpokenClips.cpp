// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpokenClips.h"

#include "Drums.h"
#include "EffectKit.h"
#include "Voices.h"

namespace synth {
namespace {

using Phone = Announcer::Phone;

// Fallback spellings: formants of each sound, roughly as a male voice says them.
const std::vector<Phone> kRuvelta = {
    {0.07f, 320, 1250, 1500, 0.8f, 0.0f, 0},     {0.16f, 300, 870, 2240, 1.0f, 0.0f, 0},
    {0.06f, 250, 1100, 2200, 0.5f, 0.25f, 3500}, {0.14f, 530, 1840, 2480, 1.0f, 0.0f, 0},
    {0.06f, 360, 1000, 2400, 0.9f, 0.0f, 0},     {0.04f, 400, 1700, 2600, 0.0f, 0.0f, 0},
    {0.03f, 400, 1700, 2600, 0.0f, 0.7f, 4500},  {0.28f, 700, 1220, 2600, 1.0f, 0.0f, 0},
};
const std::vector<Phone> kLetsGo = {
    {0.06f, 360, 1000, 2400, 0.9f, 0.0f, 0}, {0.15f, 550, 1770, 2490, 1.0f, 0.0f, 0},
    {0.03f, 400, 1700, 2600, 0.0f, 0.0f, 0}, {0.12f, 400, 1700, 2600, 0.0f, 0.8f, 6500},
    {0.04f, 300, 1500, 2300, 0.0f, 0.0f, 0}, {0.02f, 300, 1500, 2300, 0.2f, 0.5f, 1800},
    {0.16f, 500, 900, 2400, 1.0f, 0.0f, 0},  {0.16f, 330, 800, 2300, 1.0f, 0.0f, 0},
};

// A wide minor-add9 swell that blooms under the title call.
Stereo titleSting(Random& rng, float seconds) {
    // The extra second leaves room for the notes to ring on after the swell has opened.
    Stereo out(samplesFor(seconds + 1.0f));
    for (float hz : {110.0f, 164.8f, 220.0f, 261.6f, 329.6f, 493.9f}) {
        mixInto(out, 0, padNote(hz, seconds, rng), 0.12f);
    }
    // A filter carries state from sample to sample, so each channel needs its own; a shared one
    // would bleed left into right.
    Filter fl(Filter::Mode::Low, 400.0f, 0.9f);
    Filter fr(Filter::Mode::Low, 400.0f, 0.9f);
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The cutoff climbs in a straight line from 400 to 3400 Hz, then stays there. With seconds
        // = 1.6 it passes 1900 Hz at 0.8 s.
        const float cut = 400.0f + 3000.0f * std::min(1.0f, t / seconds);
        out.l[i] = fl.process(out.l[i], cut);
        out.r[i] = fr.process(out.r[i], cut);
    }
    return out;
}

Stereo withImpact(Stereo voice, Random& rng, float at) {
    KickParams boom;
    boom.startHz = 110.0f;
    boom.endHz = 38.0f;
    boom.decay = 0.35f;
    // The result is never shorter than 2.5 s past the hit, so a short voice does not cut off the
    // boom and crash. A longer voice keeps its full length.
    Stereo out(std::max(voice.frames(), samplesFor(at + 2.5f)));
    mixInto(out, 0, voice);
    mixInto(out, samplesFor(at), kick(boom, rng), 0.5f, 0.0f);
    mixInto(out, samplesFor(at), crash(rng), 0.12f, 0.0f);
    return out;
}

}  // namespace

std::vector<std::pair<std::string, Stereo>> spokenClips(Announcer& announcer) {
    // The fixed seed makes the random parts repeat from run to run. One generator serves the
    // sting, the riser and both impacts in turn, so reordering these calls changes the sound of
    // the later ones.
    Random rng(5150);
    std::vector<std::pair<std::string, Stereo>> clips;

    // The title rides on a swell, the word lands with a boom.
    const Stereo title = announcer.say("Ruvelta!", kRuvelta);
    const float lead = 0.6f;
    const Stereo sting = titleSting(rng, lead + 1.0f);
    // Sized for whichever ends later: the title, which starts 0.6 s in, or the sting, which is 1.6
    // s plus its one-second tail.
    Stereo ruvelta(std::max(title.frames() + samplesFor(lead), sting.frames()));
    mixInto(ruvelta, 0, sting, 0.8f);
    // The riser is exactly as long as the lead-in, so it runs out where the word begins.
    mixInto(ruvelta, 0, riser(lead, rng), 0.12f, 0.0f);
    mixInto(ruvelta, samplesFor(lead), title);
    // Passing the same lead puts the kick and crash on the very sample where the title starts.
    clips.emplace_back("Ruvelta", withImpact(std::move(ruvelta), rng, lead));

    Stereo go = announcer.say("Let's go!", kLetsGo);
    // There is no lead-in here, so the voice and the impact begin together.
    clips.emplace_back("Lets Go", withImpact(std::move(go), rng, 0.0f));
    return clips;
}

}  // namespace synth
