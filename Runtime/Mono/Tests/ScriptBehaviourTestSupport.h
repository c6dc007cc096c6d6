#pragma once
// Shared by the script behaviour, coroutine, message and method-cache tests: the engine classes,
// message tables, delayed calls and behaviour managers set up once, a clock the tests advance, a
// frame that runs the player loop's script passes in their order, and the managed trace that the
// fixture scripts record.

#include <initializer_list>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

class GameObject;
class MonoBehaviour;
class MonoScript;

// Sets everything up once (assemblies included); later calls do nothing.
void SetUpScriptBehaviourTests();

// The script asset of a class of the test-script assembly (one per class, made on first use).
MonoScript& TestScript(const char* className);

// A new active game object; behaviours that the test adds are destroyed with it by DestroyTestGameObject.
GameObject& NewTestGameObject(const char* name, bool active = true);
// A behaviour of the script on the game object, woken as loaded from a file (mode 1) or as
// created at run time (mode 4).
MonoBehaviour& AddLoadedBehaviour(GameObject& go, const char* className);
MonoBehaviour& AddCreatedBehaviour(GameObject& go, const char* className);
// Several behaviours of one game object loaded together (the game object has no components yet).
std::vector<MonoBehaviour*> AddLoadedBehaviours(GameObject& go, std::initializer_list<const char*> classNames);
void DestroyTestGameObject(GameObject& go);

// One frame of the player loop's script passes: frame-start calls, one fixed step with its calls,
// Update and its calls, LateUpdate and its calls, end-of-frame calls; the clock moves first.
void RunScriptFrame(float deltaTime = 0.02f);

// What the fixture scripts recorded since the last call ("|" between lines).
std::string TakeTrace();

// Empties the delayed calls and the trace between tests.
void ResetScriptFrameState();
