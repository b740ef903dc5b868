// The 16 effect slots of a view on a recording device.
#include <gtest/gtest.h>

#include "FakeAudio.h"
#include "SoundFixture.h"
#include "foundation/Sound.h"

using zrv::ViewSound;

namespace {

// Each test gets a folder with every effect file written and the fake backend installed. The
// destructor removes the backend again so no later test sees a destroyed fake.
class EffectSlots : public ::testing::Test {
protected:
    EffectSlots() : folder("slots")
    {
        folder.WriteAllEffects(2000);
        platform::SetAudio(&fake);
    }
    ~EffectSlots() override { platform::SetAudio(nullptr); }

    // A failed ASSERT here returns only from Ready, and the calling test body carries on.
    void Ready()
    {
        sound.InitDirectSound(true);
        ASSERT_TRUE(sound.SoundReady());
    }
    int SlotCount() const
    {
        int n = 0;
        for (int i = 0; i < zrv::kEffectSlots; ++i) n += sound.EffectSlot(i) ? 1 : 0;
        return n;
    }
    // An empty slot counts as not playing.
    bool SlotPlaying(int slot)
    {
        const zrv::CDSBuffer* b = sound.EffectSlot(slot);
        return b && fake.IsSoundPlaying(b->GetBuffer());
    }

    testaudio::SoundFolder folder;
    testaudio::FakeAudio fake;
    uint32_t option = zrv::kDispSoundEffects | zrv::kDispMusic;
    uint32_t state = 0;
    // The sound is declared after option and state, so both are built before it. Tests change
    // option after construction and expect the change to count.
    ViewSound sound{option, state};
};

TEST_F(EffectSlots, EffectsOffPlaysAndLoadsNothing)
{
    Ready();
    // Effects are switched off after the device is ready. Both playing and loading must then
    // refuse with -1, make no buffer and show no dialog.
    option &= ~zrv::kDispSoundEffects;
    EXPECT_EQ(sound.PlaySE(32, -1, 0), -1);
    EXPECT_EQ(sound.LoadSoundEffect(32, 0), -1);
    EXPECT_EQ(fake.creates, 0);
    EXPECT_EQ(SlotCount(), 0);
    EXPECT_TRUE(folder.dialogs.Boxes().empty());
}

TEST_F(EffectSlots, SameEffectTwiceSharesOneLoad)
{
    Ready();
    EXPECT_EQ(sound.PlaySE(32, -1, 0), 0);
    // The file is gone: the second request must not need it.
    std::filesystem::remove(folder.root / "SE32.WAV");
    EXPECT_EQ(sound.PlaySE(32, -1, 0), 1);
    EXPECT_EQ(fake.creates, 1);
    EXPECT_EQ(fake.duplicates, 1);
    EXPECT_EQ(sound.EffectSlot(1)->GetId(), 32);
    EXPECT_TRUE(SlotPlaying(0));
    EXPECT_TRUE(SlotPlaying(1));
}

TEST_F(EffectSlots, AGivenSlotIsStoppedAndFreedBeforeItsNewSound)
{
    Ready();
    ASSERT_EQ(sound.PlaySE(5, 3, 1), 3);
    uint32_t old = sound.EffectSlot(3)->GetBuffer();
    // The log is cleared so that it holds only the second request's calls. The old buffer must be
    // stopped, then released, before the new one is created.
    fake.log.clear();
    ASSERT_EQ(sound.PlaySE(6, 3, 0), 3);
    const std::vector<std::string> want{"stop " + std::to_string(old), "release " + std::to_string(old)};
    ASSERT_GE(fake.log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(fake.log.begin(), fake.log.begin() + 2), want);
    EXPECT_EQ(fake.log[2].rfind("create ", 0), 0u);
    EXPECT_EQ(sound.EffectSlot(3)->GetId(), 6);
}

TEST_F(EffectSlots, SlotZeroCutsOffTheLastEffectAndReadsTheFileAgain)
{
    Ready();
    ASSERT_EQ(sound.PlaySE(32, 0, 0), 0);
    // An explicit slot 0 reloads rather than duplicates: there are two creates and no duplicates,
    // and only the newest sound is still playing.
    ASSERT_EQ(sound.PlaySE(32, 0, 0), 0);
    EXPECT_EQ(fake.creates, 2);
    EXPECT_EQ(fake.duplicates, 0);
    EXPECT_EQ(fake.PlayingSounds(), 1);
}

TEST_F(EffectSlots, AllSixteenSlotsPlayReplayAndStop)
{
    Ready();
    // A slot of -1 takes the lowest free slot, so effects 0 to 15 land in slots 0 to 15. A 17th
    // request gets -1 and no dialog.
    for (int i = 0; i < zrv::kEffectSlots; ++i) EXPECT_EQ(sound.PlaySE(i, -1, 0), i);
    EXPECT_EQ(fake.PlayingSounds(), 16);
    EXPECT_EQ(sound.PlaySE(20, -1, 0), -1) << "a 17th sound found a slot";
    EXPECT_TRUE(folder.dialogs.Boxes().empty());

    // A sound still playing is not restarted.
    int sets = fake.positionSets;
    sound.PlayEffectSlot(4, 0);
    EXPECT_EQ(fake.positionSets, sets);
    // One that has ended starts again from the top.
    fake.sounds.at(sound.EffectSlot(4)->GetBuffer()).playing = false;
    // The position is moved to 77 so the test can see the restart rewind to 0. The second argument
    // of 1 turns on looping.
    fake.sounds.at(sound.EffectSlot(4)->GetBuffer()).position = 77;
    sound.PlayEffectSlot(4, 1);
    EXPECT_TRUE(SlotPlaying(4));
    EXPECT_EQ(fake.sounds.at(sound.EffectSlot(4)->GetBuffer()).position, 0u);
    EXPECT_TRUE(fake.sounds.at(sound.EffectSlot(4)->GetBuffer()).loop);

    sound.FreeSoundEffect(4);
    EXPECT_EQ(sound.EffectSlot(4), nullptr);
    // Slot 4 is the only empty one, so effect 40 must land there.
    EXPECT_EQ(sound.PlaySE(40, -1, 0), 4) << "the freed slot is the lowest free one";
    sound.FreeAllSoundEffects();
    EXPECT_EQ(SlotCount(), 0);
    EXPECT_TRUE(fake.sounds.empty());
}

TEST_F(EffectSlots, AFileThatCannotBeLoadedIsReportedAndLeavesTheSlotFree)
{
    Ready();
    std::filesystem::remove(folder.root / "SE10.WAV");
    // SE10 is missing and SE11 has a format field of 0 and two data bytes. Each must show exactly
    // one dialog and leave slot 2 empty.
    folder.Write("SE11.WAV", testaudio::WaveBytes().Format(0, 22050, 8).Data({1, 2}).Bytes());
    for (int effect : {10, 11}) {
        SCOPED_TRACE(effect);
        folder.dialogs.Clear();
        EXPECT_EQ(sound.PlaySE(effect, 2, 0), -1);
        ASSERT_EQ(folder.dialogs.Boxes().size(), 1u);
        EXPECT_EQ(folder.dialogs.Boxes()[0].text, "Can't load Weve file !");
        EXPECT_EQ(sound.EffectSlot(2), nullptr);
    }
}

TEST_F(EffectSlots, IndexesAndSlotsOutsideTheirRangesAreRefusedQuietly)
{
    Ready();
    // Slot 5 is filled first so the test can see that no refused request touched it.
    ASSERT_EQ(sound.PlaySE(1, 5, 0), 5);
    struct Case {
        int effect, slot;
    } cases[] = {{48, -1}, {1000, 0}, {-1, 0}, {1, 16}, {1, -2}, {1, 1 << 20}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " slot " << c.slot);
        EXPECT_EQ(sound.PlaySE(c.effect, c.slot, 0), -1);
    }
    EXPECT_EQ(fake.creates, 1);
    EXPECT_TRUE(SlotPlaying(5)) << "a refused request touched a slot";
    EXPECT_TRUE(folder.dialogs.Boxes().empty());
    // Slot calls with a bad slot do nothing.
    sound.PlayEffectSlot(99, 0);
    sound.FreeSoundEffect(-7);
}

TEST_F(EffectSlots, NoDeviceMeansSilenceAndOneMessageOnlyWhenAsked)
{
    fake.failEffects = true;
    // The argument decides whether a failed device is reported: false shows nothing and true shows
    // one message.
    sound.InitDirectSound(false);
    EXPECT_TRUE(folder.dialogs.Boxes().empty());
    sound.InitDirectSound(true);
    ASSERT_EQ(folder.dialogs.Boxes().size(), 1u);
    EXPECT_EQ(folder.dialogs.Boxes()[0].text, "no sound device");
    EXPECT_FALSE(sound.SoundReady());
    EXPECT_EQ(sound.DirectSound(), nullptr) << "the failed device was kept";
    EXPECT_EQ(sound.PlaySE(3, 0, 0), -1);
    sound.ReleaseDirectSound();
}

TEST_F(EffectSlots, ReleaseAndInitAroundAMovieFreeTheSlotsAndReopenTheDevice)
{
    Ready();
    sound.PlaySE(1, -1, 1);
    sound.PlaySE(2, -1, 1);
    // A release frees every slot, closes the effect device and refuses plays until the next init.
    sound.ReleaseDirectSound();
    EXPECT_EQ(SlotCount(), 0);
    EXPECT_TRUE(fake.effectDevices.empty());
    EXPECT_TRUE(fake.sounds.empty());
    EXPECT_EQ(sound.PlaySE(1, -1, 0), -1);

    sound.InitDirectSound(false);
    // The count of 2 covers Ready's open and this one.
    EXPECT_EQ(fake.opens, 2);
    EXPECT_EQ(sound.PlaySE(1, -1, 0), 0);
    // A second init without a release closes the first device.
    sound.InitDirectSound(false);
    EXPECT_EQ(fake.effectDevices.size(), 1u);
    EXPECT_EQ(SlotCount(), 0);
}

// Devices left to open later open at the first call that needs them, as
// they would have at once: the first effect plays, the music device is
// there, and a missing device still says so once; a sound that goes before
// it was ever needed opens nothing.
TEST_F(EffectSlots, DevicesLeftForLaterOpenAtTheirFirstUse)
{
    const struct {
        const char* name;
        void (*use)(ViewSound&);
    } firstUses[] = {
        {"an effect", [](ViewSound& s) { EXPECT_EQ(s.PlaySE(32, -1, 0), 0); }},
        {"a track", [](ViewSound& s) { EXPECT_EQ(s.PlayCDTrack(3, true), 0); }},
        {"the state asked", [](ViewSound& s) { EXPECT_TRUE(s.SoundReady()); }},
        {"the open asked for", [](ViewSound& s) { s.OpenPending(); }},
        {"the effects opened", [](ViewSound& s) { s.InitDirectSound(true); }},
        {"the music opened", [](ViewSound& s) { s.OpenCDAudio(true); }},
    };
    // Each first use gets its own fake and its own ViewSound. The end of the inner scope destroys
    // the sound, so the checks after it confirm that both devices were closed.
    for (const auto& c : firstUses) {
        SCOPED_TRACE(c.name);
        testaudio::FakeAudio later;
        platform::SetAudio(&later);
        {
            uint32_t st = 0;
            ViewSound s(option, st);
            s.OpenLater(true);
            EXPECT_EQ(later.opens, 0) << "opened before it was needed";
            EXPECT_TRUE(later.musicDevices.empty());
            c.use(s);
            EXPECT_EQ(later.opens, 1);
            EXPECT_EQ(later.musicDevices.size(), 1u) << "the music device opens with the effects";
            // After the devices have opened on first use, an explicit OpenPending must not open
            // them again.
            s.OpenPending();
            EXPECT_EQ(later.opens, 1) << "opened twice";
        }
        EXPECT_TRUE(later.effectDevices.empty());
        EXPECT_TRUE(later.musicDevices.empty());
    }
    {
        // Freeing and stopping need no device; a release and a close are
        // carried out once the devices have opened.
        testaudio::FakeAudio let;
        platform::SetAudio(&let);
        uint32_t st = 0;
        ViewSound s(option, st);
        // Requests made before the open are held back and carried out by OpenPending: the devices
        // open once and are then released and closed.
        s.OpenLater(true);
        s.FreeAllSoundEffects();
        EXPECT_EQ(s.StopCDAudio(0), 0);
        s.ReleaseDirectSound();
        s.CloseCDAudio();
        EXPECT_EQ(let.opens, 0);
        s.OpenPending();
        EXPECT_EQ(let.opens, 1);
        EXPECT_TRUE(let.effectDevices.empty());
        EXPECT_TRUE(let.musicDevices.empty());
        EXPECT_FALSE(s.SoundReady());
        EXPECT_FALSE(s.CDOpen());
        EXPECT_EQ(s.PlayCDTrack(3, true), 0) << "a track opens the music device again";
        EXPECT_EQ(let.tracksPlayed, std::vector<int>{3});
    }
    {
        testaudio::FakeAudio unused;
        platform::SetAudio(&unused);
        {
            uint32_t st = 0;
            ViewSound s(option, st);
            s.OpenLater(true);
        }
        // Destroying a sound whose devices were never needed must not open them.
        EXPECT_EQ(unused.opens, 0) << "opened only to be closed";
    }
    testaudio::FakeAudio none;
    none.failEffects = true;
    platform::SetAudio(&none);
    {
        uint32_t st = 0;
        ViewSound s(option, st);
        s.OpenLater(true);
        EXPECT_TRUE(folder.dialogs.Boxes().empty());
        EXPECT_EQ(s.PlaySE(3, 0, 0), -1);
        EXPECT_EQ(s.PlaySE(3, 0, 0), -1);
        // Two failed plays give only one message, and it is collected by the fixture's dialog
        // folder.
        ASSERT_EQ(folder.dialogs.Boxes().size(), 1u);
        EXPECT_EQ(folder.dialogs.Boxes()[0].text, "no sound device");
    }
    // The local fakes go out of scope at the end of this body, so the backend is pointed back at
    // the fixture's fake first.
    platform::SetAudio(&fake);
}

// No backend is installed here. Every call must stay silent: the track call returns 0 while the
// music stays closed, and state is left at 0.
TEST(NoAudioDevice, EveryRequestIsSilentAndNothingFails)
{
    // The null backend: what a machine without a sound device gets.
    testaudio::SoundFolder folder("nodevice");
    folder.WriteAllEffects(100);
    uint32_t option = zrv::kDispSoundEffects | zrv::kDispMusic;
    uint32_t state = 0;
    ViewSound sound(option, state);
    sound.InitDirectSound(false);
    sound.OpenCDAudio(false);
    EXPECT_EQ(sound.PlaySE(1, 0, 0), -1);
    EXPECT_EQ(sound.PlayCDTrack(1, false), 0);
    EXPECT_FALSE(sound.CDOpen());
    EXPECT_EQ(state, 0u);
    EXPECT_TRUE(folder.dialogs.Boxes().empty());
}

}  // namespace
