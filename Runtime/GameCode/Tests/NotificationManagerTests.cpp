/*
 * Checks how observers are registered with the NotificationManager, told and removed, using the
 * notification posted when a component is destroyed. The fixture makes a manager for each test and
 * puts it in the manager table, where component destruction looks for it. Told, the callback the
 * tests register, appends "name:instance ID" to gTold, and the tests compare that list to see who
 * was told and in which order.
 */
#include "Runtime/GameCode/Tests/GameCodeTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/NotificationManager.h"

#include <gtest/gtest.h>

namespace
{
typedef std::vector<std::string> Events;

// An observer that records the sender it was told about and may act while it is told.
struct Observer
{
    std::string name;
    // Empty unless a test sets it; Told checks this first, because calling an empty std::function
    // throws.
    std::function<void()> whenTold = {};
};
Events gTold;

void Told(Object* sender, void* observerData)
{
    Observer& observer = *static_cast<Observer*>(observerData);
    // A null sender is recorded with ID 0. The event is stored before whenTold runs, so the list
    // keeps the order in which observers were reached.
    gTold.push_back(observer.name + ":" + std::to_string(sender != nullptr ? sender->GetInstanceID() : 0));
    if (observer.whenTold)
        observer.whenTold();
}

class Notifications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is global and outlives each fixture, so events of an earlier test must be
        // dropped here.
        gTold.clear();
        manager = static_cast<NotificationManager*>(Object::Produce(NotificationManager::GetClassIDStatic()));
        GetManagerTable().managers[ManagerTable::kNotificationManager] = manager;
    }
    void TearDown() override { Object::DestroyAndDelete(manager); }

    Component& NewComponent() { return scope.MakeBehaviour("observed"); }
    // Builds the text the callback would record. It hides the callback of the same name inside the
    // tests, which is why they register &::Told.
    static std::string Told(const char* name, Object& sender) { return std::string(name) + ":" + std::to_string(sender.GetInstanceID()); }

    GameCodeTestScope scope;
    NotificationManager* manager = nullptr;
};

TEST_F(Notifications, TheDestroyedComponentNotificationIsNumberZero)
{
    // Zero is a real notification number, so it cannot be used to mean "none".
    EXPECT_EQ(kOnDestroyedComponent.messageID, 0);
    EXPECT_EQ(&GetNotificationManager(), manager);
}

TEST_F(Notifications, EveryObserverOfADestroyedComponentIsToldInRegistrationOrder)
{
    Component& observed = NewComponent();
    Component& other = NewComponent();
    Observer first{"first"}, second{"second"}, elsewhere{"elsewhere"};
    manager->AddObserver(kOnDestroyedComponent, &::Told, &first, &observed);
    manager->AddObserver(kOnDestroyedComponent, &::Told, &elsewhere, &other);
    manager->AddObserver(kOnDestroyedComponent, &::Told, &second, &observed);
    // The ID is read now because the component no longer exists after the destruction below.
    const std::string id = std::to_string(observed.GetInstanceID());

    Object::DestroyAndDelete(&observed);
    EXPECT_EQ(gTold, (Events{"first:" + id, "second:" + id}));
}

TEST_F(Notifications, WithoutTheManagerADestroyedComponentPostsNothing)
{
    Component& observed = NewComponent();
    Observer observer{"observer"};
    // With an observer registered, silence can only come from the emptied table slot. The fixture
    // keeps its own pointer, so TearDown still destroys the manager.
    manager->AddObserver(kOnDestroyedComponent, &::Told, &observer, &observed);

    GetManagerTable().managers[ManagerTable::kNotificationManager] = nullptr;
    EXPECT_EQ(GetNotificationManagerPtr(), nullptr);
    Object::DestroyAndDelete(&observed);
    EXPECT_TRUE(gTold.empty());
}

TEST_F(Notifications, ObserversChangingRegistrationsDuringAPostAreHandledSafely)
{
    Component& observed = NewComponent();
    Observer removesItselfAndTheLast{"a"}, middle{"b"}, last{"c"}, added{"added"};
    // The first post tells a, which drops itself and c and registers "added". The walk goes on to
    // b, skips c, and does not reach "added", giving a, b. The second post gives b, added; a is
    // gone, so this lambda does not run again.
    removesItselfAndTheLast.whenTold = [&] {
        manager->RemoveObserver(kOnDestroyedComponent, &removesItselfAndTheLast);
        manager->RemoveObserver(kOnDestroyedComponent, &last);
        manager->AddObserver(kOnDestroyedComponent, &::Told, &added, &observed);
    };
    manager->AddObserver(kOnDestroyedComponent, &::Told, &removesItselfAndTheLast, &observed);
    manager->AddObserver(kOnDestroyedComponent, &::Told, &middle, &observed);
    manager->AddObserver(kOnDestroyedComponent, &::Told, &last, &observed);

    manager->PostNotification(kOnDestroyedComponent, &observed);
    EXPECT_EQ(gTold, (Events{Told("a", observed), Told("b", observed)}));

    // Registrations stay after a post; the one added during the walk is told from now on.
    gTold.clear();
    manager->PostNotification(kOnDestroyedComponent, &observed);
    EXPECT_EQ(gTold, (Events{Told("b", observed), Told("added", observed)}));
}

TEST_F(Notifications, RemovingAnObserverDropsAllItsRegistrations)
{
    Component& one = NewComponent();
    Component& two = NewComponent();
    Observer observer{"observer"}, stranger{"stranger"};
    manager->AddObserver(kOnDestroyedComponent, &::Told, &observer, &one);
    manager->AddObserver(kOnDestroyedComponent, &::Told, &observer, &two);

    EXPECT_FALSE(manager->RemoveObserver(kOnDestroyedComponent, &stranger));
    // Removal names no sender, so one call drops the registrations for both components, and the
    // repeated call finds nothing and returns false.
    EXPECT_TRUE(manager->RemoveObserver(kOnDestroyedComponent, &observer));
    EXPECT_FALSE(manager->RemoveObserver(kOnDestroyedComponent, &observer));
    manager->PostNotification(kOnDestroyedComponent, &one);
    manager->PostNotification(kOnDestroyedComponent, &two);
    EXPECT_TRUE(gTold.empty());
}

TEST_F(Notifications, ANullSenderReachesTheObserversRegisteredWithoutAnObject)
{
    Component& observed = NewComponent();
    Observer anyone{"anyone"}, specific{"specific"};
    manager->AddObserver(kOnDestroyedComponent, &::Told, &anyone, nullptr);
    manager->AddObserver(kOnDestroyedComponent, &::Told, &specific, &observed);

    // Only the registration made with a null object matches; "specific" waits for one component
    // and stays untold.
    manager->PostNotification(kOnDestroyedComponent, nullptr);
    EXPECT_EQ(gTold, (Events{"anyone:0"}));
}
}
